// The sheet the point of sale shows once the server has made an order: what the customer pays,
// the transfer QR with the payment check when the server gave one, the bill, and the way to the
// order in the orders view.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The text under the QR for a "payment_status" answer: "status", else "payment_status".
std::string paymentCheckText(const Json& answer);
// A shortage line's "name", else its "product_name".
std::string shortageName(const Json& line);
// Whether the sheet has its QR column: "qr_url" begins with "http".
bool hasTransferQr(const Json& order);
// The line under the amount: "Giảm …" and "VAT …" when above 0, joined by " · ".
std::string discountAndVatLine(const Json& order);

class OrderCreatedSheet : public ui::AnswerDialog<bool> {
 public:
  // done(true) once the sheet is gone, however it went.
  OrderCreatedSheet(Gtk::Window* parent, Scope& scope, Json order, Done done);
  ~OrderCreatedSheet() override;

  void checkPayment();
  void openOrder();
  void copyCode();
  void printBill();
  bool checking() const { return checking_; }
  const std::optional<std::string>& checkText() const { return checkText_; }

 private:
  Gtk::Widget* buildLeftColumn();
  Gtk::Widget* buildQrColumn();
  void showCheck();

  Scope* scope_;
  Json order_;
  std::optional<std::string> checkText_;
  bool checking_ = false;
  Gtk::Label* checkLabel_ = nullptr;
  Gtk::Button* checkButton_ = nullptr;
  Gtk::Stack* checkGlyph_ = nullptr;
  Gtk::Image* qr_ = nullptr;
  Gtk::Label* printError_ = nullptr;
};

void showOrderCreatedSheet(Gtk::Widget& context, Scope& scope, const Json& order, std::function<void()> closed);

}  // namespace qv::sales
