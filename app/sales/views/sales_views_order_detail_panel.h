// One order as the server keeps it, in a panel of the orders tab, with the actions the server
// offers on it: the next states, payment checks, a customer return, delivery, the bill and the
// order's page of the web administration.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class MessageBarHost;
}

namespace qv::sales {

// The payment row's word: "Đã hoàn tiền", "Đã thu" or "Chưa thu".
std::string orderPaymentWord(const Json& order);
// The refund word of a return's "refund_method".
std::string refundMethodWord(const std::string& method);
// The bill's copy of the order: store, cashier and discount as the receipt reads them.
Json orderBillCopy(const Json& order);

class OrderDetailPanel : public View {
 public:
  explicit OrderDetailPanel(std::string orderId);
  ~OrderDetailPanel() override;

  const std::string& orderId() const { return orderId_; }
  bool busy() const { return busy_; }

  // One action on this order: one at a time; a press while one runs sends nothing.
  void runOrderAction(const std::string& action, const Json& extra, const std::string& successText);
  void printBill();
  void openOnWeb();
  void close();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildOrder(const Json& order);
  Gtk::Widget* header(const std::string& uid, bool withActions);
  // Where the panel's messages show: over the panel itself.
  Gtk::Widget& noticeContext();

  std::string orderId_;
  bool busy_ = false;
  Json shown_;
  ui::MessageBarHost* host_ = nullptr;
};

}  // namespace qv::sales
