// The cart panel of the point of sale: the lines of the cart with their quantities, prices and
// packing, the customer, delivery, invoice, discount and payment of the sale, the totals,
// and the checkout that re-checks prices and hands the order to the offline queue.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textbuffer.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/sales/views/sales_views_checkout_rules.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::sales {

// The customer search waits this long after the last change of the phone field.
inline constexpr std::int64_t kCustomerSearchWaitMs = 350;
inline constexpr std::size_t kCustomerSearchMinChars = 3;
inline constexpr std::size_t kCustomerSuggestions = 5;
// The saved-on-this-machine message and its provisional bill stay this long.
inline constexpr std::int64_t kKeptOrderNoticeMs = 8000;

// The quantity of an ordinary line: minus, the quantity (a tap edits it), plus, in one frame.
class QuantityStepper : public Gtk::Box {
 public:
  QuantityStepper(Decimal quantity, std::function<void()> onMinus, std::function<void()> onPlus,
                  std::function<void()> onTapQuantity);
};

class PosCartPanel : public View {
 public:
  PosCartPanel();
  ~PosCartPanel() override;

  // The primary button: checks, the price re-check, the hand-over to the queue, the follow-up.
  void checkoutCart();
  // Empties the cart and the form (not the payment method and the customer-paid switch).
  void resetCheckoutForm();
  void scheduleCustomerSearch(const std::string& text);
  void applyCustomerSuggestion(const Json& customer);
  void editCartLineNumber(const CartLine& line, bool priceMode);
  void editCartLineSpec(const CartLine& line);

  // The form as it stands, for the checkout and tests.
  CheckoutForm form() const;
  bool busy() const { return busy_; }
  const std::vector<Json>& suggestions() const { return suggestions_; }
  void setWantsDelivery(bool on);
  void setWantsInvoice(bool on);
  void setPaymentMethod(const std::string& code);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildHeader(const std::vector<CartLine>& lines, SaleMode mode);
  Gtk::Widget* buildLine(const CartLine& line, const StockLevels& levels);
  Gtk::Box* buildFrame();
  Gtk::Widget* buildForm();
  void updateForm(SaleMode mode);
  Gtk::Widget* buildFooter(const std::vector<CartLine>& lines, SaleMode mode);
  Gtk::Entry& field(const std::string& key);
  void submit(const std::vector<CartLine>& lines, SaleMode mode, const std::string& storeId, const CheckoutForm& form,
              const std::string& catalogVersion);
  void finishCheckout();

  std::map<std::string, std::unique_ptr<Gtk::Entry>> entries_;
  Gtk::Box* headerSlot_ = nullptr;
  Gtk::Box* linesSlot_ = nullptr;
  Gtk::Box* footerSlot_ = nullptr;
  Gtk::Box* phoneSlot_ = nullptr;
  Gtk::Box* suggestionsSlot_ = nullptr;
  Gtk::Box* deliverySwitchSlot_ = nullptr;
  Gtk::Widget* deliveryField_ = nullptr;
  Gtk::Box* invoiceSwitchSlot_ = nullptr;
  Gtk::Widget* invoiceFields_ = nullptr;
  Gtk::Box* paidSlot_ = nullptr;
  Gtk::Box* chipsSlot_ = nullptr;
  std::optional<SaleMode> phoneMode_;
  Glib::RefPtr<Gtk::TextBuffer> deliveryAddress_ = Gtk::TextBuffer::create();
  bool wantsDelivery_ = false;
  bool wantsInvoice_ = false;
  bool customerPaid_ = true;
  std::string paymentMethod_ = "cash";
  bool busy_ = false;
  std::vector<Json> suggestions_;
  Timer searchTimer_;
};

// A new managed cart panel over the account's cart: beside the product grid on a wide point of
// sale, in the cart sheet on a narrow one.
Gtk::Widget* buildPosCartPanel(Scope& scope);

}  // namespace qv::sales
