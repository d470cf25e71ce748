/*
 * Draws the cart of the point of sale and takes it through checkout. build() watches the cart, the
 * sale mode, the connection and the stock levels, keeps one lasting frame with its text fields,
 * and refills the slots around them. Handlers either write to the shared cart or change the
 * panel's own fields and call markDirty() to have it drawn again. Checkout is a chain of
 * callbacks: checkoutCart() checks the form, prices are checked again, the catalogue version is
 * read, and submit() hands the order to the queue. busy_ is held along that chain until
 * finishCheckout().
 */
#include "app/sales/views/sales_views_cart_panel.h"

#include <glib.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_levels.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_checkout_price_check.h"
#include "app/sales/views/sales_views_line_packing_editor.h"
#include "app/sales/views/sales_views_line_value_editor.h"
#include "app/sales/views/sales_views_order_created_sheet.h"
#include "app/sales/views/sales_views_receipt.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

// The least width of a line's amount, so that the right-aligned amounts of different lines stand
// in one column.
constexpr int kAmountColumnWidth = 96;

// The keys of the panel's one-line text fields.
constexpr const char* kPhone = "phone";
constexpr const char* kName = "name";
constexpr const char* kDiscount = "discount";
constexpr const char* kNote = "note";
constexpr const char* kCompany = "company";
constexpr const char* kTaxCode = "tax_code";
constexpr const char* kCompanyAddress = "company_address";
constexpr const char* kInvoiceEmail = "invoice_email";


// Labels and boxes take no clicks of their own, so the child is put inside a region that does, and
// that carries the accessible name.
Gtk::Widget* tappable(Gtk::Widget* child, const std::string& name, std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, std::move(onTap));
  region->add(*child);
  return region;
}

// Decides whether buildLine() offers the packing editor: one of plan cutting, a weight per
// measure, a pack weight or a box variant is enough. Decimal() is zero here, so a weight of zero
// offers nothing.
bool specOffersSomething(const CartLine& line) {
  const SaleSpec spec = line.spec();
  return spec.canCutPlan || spec.kgPerMeasure > Decimal() || spec.packWeight > Decimal() ||
         !core::jsonMapList(member(line.item, "box_variants")).empty();
}

// Joins the filled parts from the narrowest to the widest: ward "A", no district and province "B"
// give "A, B". A customer with none of the parts gives an empty text, which
// applyCustomerSuggestion() tests for.
std::string joinedAddress(const Json& customer) {
  std::string out;
  for (const char* part : {"address", "ward", "district", "province"}) {
    const std::string text = jsonTextForm(member(customer, part));
    if (!text.empty()) out += (out.empty() ? "" : ", ") + text;
  }
  return out;
}

}  // namespace

// The stepper never changes its own number. Its callbacks write to the cart, and the build that
// follows makes a new stepper with the new quantity.
QuantityStepper::QuantityStepper(Decimal quantity, std::function<void()> onMinus, std::function<void()> onPlus,
                                 std::function<void()> onTapQuantity)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  set_valign(Gtk::ALIGN_CENTER);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& palette) { return ui::BoxDecoration{palette.surface, palette.border, 1, 8}; },
      ui::Padding{2, 2, 2, 2});
  pack_start(*frame, Gtk::PACK_SHRINK);
  Gtk::Box& row = frame->content();
  Gtk::Button* minus = ui::makeIconButton(ui::glyph::minus, 16, translateText("Bớt"));
  minus->signal_clicked().connect(std::move(onMinus));
  Gtk::Button* plus = ui::makeIconButton(ui::glyph::add, 16, translateText("Thêm"));
  plus->signal_clicked().connect(std::move(onPlus));
  Gtk::Label* shown = ui::makeText(formatSalesQuantity(quantity), 13, 600);
  // The least width keeps the plus button in place while the quantity goes from one digit to two.
  shown->set_size_request(36, -1);
  shown->set_xalign(0.5);
  row.pack_start(*minus, Gtk::PACK_SHRINK);
  row.pack_start(*tappable(shown, translateText("Số lượng"), std::move(onTapQuantity)), Gtk::PACK_SHRINK);
  row.pack_start(*plus, Gtk::PACK_SHRINK);
}

PosCartPanel::PosCartPanel() : searchTimer_(*this) { set_name("pos-cart-panel"); }

PosCartPanel::~PosCartPanel() = default;

Gtk::Widget* buildPosCartPanel(Scope& scope) {
  auto* panel = Gtk::make_managed<PosCartPanel>();
  panel->setScope(&scope);
  setAccessible(*panel, translateText("Giỏ hàng"), AccessibleRole::panel);
  return panel;
}

// Makes an entry the first time its key is asked for and returns the same one from then on, so its
// text outlives each redraw. The handlers are connected only in that first call; connected on
// every call, they would run several times for one keystroke.
Gtk::Entry& PosCartPanel::field(const std::string& key) {
  auto& slot = entries_[key];
  if (!slot) {
    slot = std::make_unique<Gtk::Entry>();
    Gtk::Entry& entry = *slot;
    if (key == kPhone) {
      entry.set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
      // This also runs when code sets the text, not only when the cashier types;
      // applyCustomerSuggestion() and resetCheckoutForm() cancel the search for that reason.
      entry.signal_changed().connect([this, &entry] { scheduleCustomerSearch(entry.get_text()); });
    } else if (key == kDiscount) {
      ui::installAllowedCharacters(entry, ".,");
      // The totals follow the percent as it is typed.
      entry.signal_changed().connect([this] { markDirty(); });
    }
  }
  return *slot;
}

// Takes a snapshot of what is typed and switched on at this moment. Later steps of the checkout
// work on such a copy, not on the live fields.
CheckoutForm PosCartPanel::form() const {
  const auto text = [this](const char* key) {
    // A key whose entry was never made reads as empty text. Looking it up with entries_[key] would
    // put a null entry in the map, and this method is const.
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : std::string(it->second->get_text());
  };
  CheckoutForm form;
  form.customerName = text(kName);
  form.customerPhone = text(kPhone);
  form.note = text(kNote);
  form.discount = text(kDiscount);
  form.deliveryAddress = deliveryAddress_->get_text();
  form.invoiceCompany = text(kCompany);
  form.invoiceTaxCode = text(kTaxCode);
  form.invoiceAddress = text(kCompanyAddress);
  form.invoiceEmail = text(kInvoiceEmail);
  form.wantsInvoice = wantsInvoice_;
  form.wantsDelivery = wantsDelivery_;
  form.customerPaid = customerPaid_;
  form.paymentMethod = paymentMethod_;
  return form;
}

// A redraw is needed for more than the address field: the payment methods on offer depend on
// delivery too.
void PosCartPanel::setWantsDelivery(bool on) {
  wantsDelivery_ = on;
  markDirty();
}

void PosCartPanel::setWantsInvoice(bool on) {
  wantsInvoice_ = on;
  markDirty();
}

// The code is taken as given; the next build() passes it through effectivePaymentMethod() before
// it is shown.
void PosCartPanel::setPaymentMethod(const std::string& code) {
  paymentMethod_ = code;
  markDirty();
}

Gtk::Widget* PosCartPanel::build() {
  const std::vector<CartLine> lines = watch(posCartProvider);
  const SaleMode mode = watch(saleModeProvider);
  // The value is not used here. Watching it makes build() run again when the connection changes,
  // and buildHeader() then reads it for the badge.
  watch(session::serverConnectedProvider);
  const StockLevels levels = watch(stockLevelsProvider);
  // A method that is no longer offered (cod after the delivery went off) falls back to cash.
  paymentMethod_ = effectivePaymentMethod(form(), mode);

  // The frame and the form are made once and stay where they are, so a field being typed in
  // keeps its focus while the lines and the totals around it are drawn again.
  auto& root = keyedRoot<Gtk::Box>("root", [this] { return buildFrame(); });
  // The slot pointers are set by buildFrame(), so no slot may be used before the root has been
  // made above.
  clearAll(*headerSlot_);
  headerSlot_->pack_start(*buildHeader(lines, mode), Gtk::PACK_SHRINK);
  clearAll(*linesSlot_);
  if (lines.empty()) {
    Gtk::Label* hint = ui::makeText(translateText("Chọn sản phẩm bên trái, quét mã vạch hoặc gõ SKU để thêm."), 12.5, 400,
                                    "qv-fg-muted");
    hint->set_line_wrap(true);
    hint->set_justify(Gtk::JUSTIFY_CENTER);
    hint->set_margin_top(24);
    hint->set_margin_bottom(24);
    linesSlot_->pack_start(*hint, Gtk::PACK_SHRINK);
  }
  for (const CartLine& line : lines) linesSlot_->pack_start(*buildLine(line, levels), Gtk::PACK_SHRINK);
  updateForm(mode);
  clearAll(*footerSlot_);
  footerSlot_->pack_start(*buildFooter(lines, mode), Gtk::PACK_SHRINK);
  // Widgets start hidden in GTK 3, so the refilled slots must be shown after each build. The
  // delivery and invoice fields are not in this list: updateForm() alone decides whether they are
  // seen.
  for (Gtk::Box* slot : {headerSlot_, linesSlot_, footerSlot_, phoneSlot_, suggestionsSlot_, deliverySwitchSlot_,
                         invoiceSwitchSlot_, paidSlot_, chipsSlot_}) {
    slot->show_all();
  }
  return &root;
}

// Only the lines and the form are put in the scroller. The header and the footer stand outside it,
// so the total and the checkout button stay in view however long the cart grows.
Gtk::Box* PosCartPanel::buildFrame() {
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  headerSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->pack_start(*headerSlot_, Gtk::PACK_SHRINK);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  content->set_margin_start(14);
  content->set_margin_end(14);
  content->set_margin_top(6);
  content->set_margin_bottom(10);
  linesSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  content->pack_start(*linesSlot_, Gtk::PACK_SHRINK);
  content->pack_start(*buildForm(), Gtk::PACK_SHRINK);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With no sideways scrolling the content's least width becomes the panel's. That is why long
  // texts in here are wrapped or cut short and the paired fields ask for few characters.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*content);
  root->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  footerSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->pack_start(*footerSlot_, Gtk::PACK_SHRINK);
  return root;
}

Gtk::Widget* PosCartPanel::buildHeader(const std::vector<CartLine>& lines, SaleMode mode) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->set_margin_start(14);
  header->set_margin_end(10);
  header->set_margin_top(10);
  header->set_margin_bottom(6);
  header->pack_start(*ui::makeIcon(ui::glyph::sales, 18, "qv-fg-accent"), Gtk::PACK_SHRINK);
  header->pack_start(*startText(cartTitle(mode, lines.size()), 14.5, 700), Gtk::PACK_SHRINK);
  // Unknown counts as online: only a known loss of the connection says "Offline".
  if (scope().read(session::serverConnectedProvider) == false) {
    Gtk::Widget* badge = makeTintedBadge("Offline", ui::status::waiting);
    badge->set_tooltip_text(translateText("Đang offline — đơn được lưu trên máy và tự gửi khi có mạng"));
    header->pack_start(*badge, Gtk::PACK_SHRINK);
  }
  // An empty cart has nothing to clear, so the button is left out.
  if (!lines.empty()) {
    Gtk::Button* clear = ui::makeIconButton(ui::glyph::trash, 16, translateText("Xoá giỏ"));
    // This empties the cart only; the customer's details stay typed in. resetCheckoutForm() is the
    // one that clears both.
    clear->signal_clicked().connect([this] { cartClear(scope()); });
    header->pack_end(*clear, Gtk::PACK_SHRINK);
  }
  return header;
}

// Draws one cart line: name and price, quantity, amount, and below them a row of hints when there
// is something to say. The tap handlers hold their own copy of the line or its id, because the
// list it comes from is gone once build() returns.
Gtk::Widget* PosCartPanel::buildLine(const CartLine& line, const StockLevels& levels) {
  const LineFigures figures = line.figures();
  // No value means the stock is not known, which is different from a stock of zero.
  const std::optional<Decimal> stock = lineStockOf(line, levels);
  const bool overStock = line.isOverStock(stock);
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  block->set_name("cart-line-" + line.id());
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // Long names take a second line before they are cut: variants differ at the end of the name.
  Gtk::Label* name = startText(line.displayName(), 13, 600, "", true);
  name->set_line_wrap(true);
  name->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  name->set_lines(2);
  texts->pack_start(*name, Gtk::PACK_SHRINK);
  std::string price = formatVnd(line.unitPrice);
  if (const std::string unit = line.unitText(); !unit.empty()) price += " / " + unit;
  auto* priceRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  priceRow->pack_start(*startText(price, 12, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  priceRow->pack_start(*ui::makeIcon(ui::glyph::edit, 12, "qv-fg-muted"), Gtk::PACK_SHRINK);
  texts->pack_start(*tappable(priceRow, translateText("Đơn giá"), [this, line] { editCartLineNumber(line, true); }),
                    Gtk::PACK_SHRINK);
  first->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  // A line made of cut pieces or chosen boxes shows the quantity worked out by figures() and opens
  // the packing editor. A stepper would set one plain number, which says nothing about the pieces
  // or boxes.
  if (!line.cutPieces.empty() || !line.boxSelections.empty()) {
    Gtk::Label* quantity = ui::makeText(formatSalesQuantity(figures.quantity) + " " + line.spec().saleUnit, 13, 600);
    first->pack_start(*tappable(quantity, translateText("Quy cách"), [this, line] { editCartLineSpec(line); }),
                      Gtk::PACK_SHRINK);
  } else {
    const std::string id = line.id();
    const Decimal quantity = line.quantity;
    // Each press moves by one whole unit from the quantity drawn, also on a line with decimals:
    // 2.5 becomes 1.5 or 3.5. Any other number goes through the editor behind the quantity.
    auto* stepper = Gtk::make_managed<QuantityStepper>(
        quantity, [this, id, quantity] { cartSetQuantity(scope(), id, quantity - Decimal::whole(1)); },
        [this, id, quantity] { cartSetQuantity(scope(), id, quantity + Decimal::whole(1)); },
        [this, line] { editCartLineNumber(line, false); });
    first->pack_start(*stepper, Gtk::PACK_SHRINK);
  }
  Gtk::Label* amount = ui::makeText(formatVnd(figures.amount), 13, 700);
  amount->set_xalign(1);
  amount->set_size_request(kAmountColumnWidth, -1);
  first->pack_start(*amount, Gtk::PACK_SHRINK);
  block->pack_start(*first, Gtk::PACK_SHRINK);

  const bool offers = specOffersSomething(line);
  if (offers || overStock) {
    auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    if (offers) {
      chips->pack_start(*ui::buildCompactActionButton(translateText("Quy cách"), [this, line] { editCartLineSpec(line); },
                                                      false),
                        Gtk::PACK_SHRINK);
    }
    if (const std::string summary = line.summaryText(); !summary.empty()) {
      chips->pack_start(*startText(summary, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
    }
    if (overStock) {
      // The number shown is the stock that is there, not the excess: with 5 in stock it reads 5
      // however much the line asks for. It is given in the stock unit, which need not be the unit
      // of sale.
      const std::string warning = translateText(
          "Vượt tồn (còn {p} {stockUnit})",
          {{"p", formatSalesQuantity(stock.value_or(Decimal()))}, {"stockUnit", line.stockUnit()}});
      chips->pack_start(*ui::makeColouredText(warning, 11.5, 600, ui::status::alert, true), Gtk::PACK_SHRINK);
    }
    block->pack_start(*chips, Gtk::PACK_SHRINK);
  }
  block->pack_start(*ui::buildDivider(), Gtk::PACK_SHRINK);
  return block;
}

// Runs once, from buildFrame(). What must keep focus and text is placed here for good; what
// changes with the mode, the switches or the suggestions gets an empty slot that updateForm()
// fills.
Gtk::Widget* PosCartPanel::buildForm() {
  const auto hidden = [](Gtk::Widget* widget) {
    // A widget marked this way is passed over when show_all() runs on a parent, so a redraw cannot
    // bring back a field whose switch is off.
    widget->set_no_show_all(true);
    return widget;
  };
  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  form->set_margin_top(6);
  phoneSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  form->pack_start(*phoneSlot_, Gtk::PACK_SHRINK);
  suggestionsSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  form->pack_start(*suggestionsSlot_, Gtk::PACK_SHRINK);
  form->pack_start(*ui::buildFormTextField(field(kName), translateText("Tên khách (tuỳ chọn)")), Gtk::PACK_SHRINK);
  ui::FormTextFieldOptions percent;
  percent.suffixText = "%";
  // Side by side in the 360 px column: neither field asks for more than its half.
  field(kDiscount).set_width_chars(4);
  field(kNote).set_width_chars(4);
  form->pack_start(*ui::buildFormTwoColumns(ui::buildFormTextField(field(kDiscount), translateText("Giảm giá"), percent),
                                            ui::buildFormTextField(field(kNote), translateText("Ghi chú"))),
                   Gtk::PACK_SHRINK);
  deliverySwitchSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  form->pack_start(*deliverySwitchSlot_, Gtk::PACK_SHRINK);
  ui::FormTextFieldOptions lines;
  lines.lines = 2;
  deliveryField_ = hidden(ui::buildFormTextArea(deliveryAddress_, translateText("Địa chỉ giao hàng *"), lines));
  form->pack_start(*deliveryField_, Gtk::PACK_SHRINK);
  invoiceSwitchSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  form->pack_start(*invoiceSwitchSlot_, Gtk::PACK_SHRINK);
  auto* invoice = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  invoice->pack_start(*ui::buildFormTextField(field(kCompany), translateText("Tên công ty *")), Gtk::PACK_SHRINK);
  invoice->pack_start(
      *ui::buildFormTwoColumns(ui::buildFormTextField(field(kTaxCode), translateText("Mã số thuế *")),
                               ui::buildFormTextField(field(kInvoiceEmail), translateText("Email nhận HĐ"))),
      Gtk::PACK_SHRINK);
  invoice->pack_start(*ui::buildFormTextField(field(kCompanyAddress), translateText("Địa chỉ công ty")),
                      Gtk::PACK_SHRINK);
  // This has to come before hidden(): once a widget is marked, show_all() called on it returns
  // without showing its children.
  invoice->show_all();
  invoiceFields_ = hidden(invoice);
  form->pack_start(*invoiceFields_, Gtk::PACK_SHRINK);
  paidSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  form->pack_start(*paidSlot_, Gtk::PACK_SHRINK);
  chipsSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  form->pack_start(*chipsSlot_, Gtk::PACK_SHRINK);
  deliveryField_->show_all();
  return form;
}

// Brings the lasting form in line with the panel's fields. Slots are emptied and filled again,
// while the name, discount, note, address and invoice entries are left untouched.
void PosCartPanel::updateForm(SaleMode mode) {
  // The phone's caption says whether it is required; its field moves only when the mode changes.
  if (!phoneMode_ || *phoneMode_ != mode) {
    // phoneMode_ is empty before the first build, so the phone field is also placed then.
    phoneMode_ = mode;
    ui::FormTextFieldOptions phone;
    phone.prefixGlyph = ui::glyph::phone;
    clearAll(*phoneSlot_);
    // The entry outlives the caption it stood in, so it is taken from any former parent before the
    // new caption gets it.
    phoneSlot_->pack_start(*ui::buildFormTextField(unparented(field(kPhone)),
                                                   translateText("SĐT khách{p}", {{"p", mode == SaleMode::order ? " *" : ""}}),
                                                   phone),
                           Gtk::PACK_SHRINK);
  }
  clearAll(*suggestionsSlot_);
  for (const Json& customer : suggestions_) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_margin_start(6);
    row->set_margin_top(4);
    row->set_margin_bottom(4);
    row->pack_start(*ui::makeIcon(ui::glyph::person, 16, "qv-fg-muted"), Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    const std::string name = jsonTextForm(member(customer, "name"));
    texts->pack_start(*startText(name, 12.5, 600, "", true), Gtk::PACK_SHRINK);
    texts->pack_start(*startText(jsonTextForm(member(customer, "phone")) + " " + jsonTextForm(member(customer, "address")),
                                 11.5, 400, "qv-fg-muted", true),
                      Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    // The handler keeps a copy of the customer: applyCustomerSuggestion() clears suggestions_
    // while it is still using the one it was given.
    suggestionsSlot_->pack_start(*tappable(row, name, [this, customer] { applyCustomerSuggestion(customer); }),
                                 Gtk::PACK_SHRINK);
  }
  clearAll(*deliverySwitchSlot_);
  // The switch is made anew from wantsDelivery_, so it also follows a change made by code, as in
  // resetCheckoutForm().
  deliverySwitchSlot_->pack_start(*ui::buildFormSwitchRow(translateText("Giao hàng tận nơi"), wantsDelivery_,
                                                          [this](bool on) { setWantsDelivery(on); }),
                                  Gtk::PACK_SHRINK);
  // Hiding does not empty the field. An address typed earlier comes back with the switch, and
  // form() reports it next to wantsDelivery.
  deliveryField_->set_visible(wantsDelivery_);
  clearAll(*invoiceSwitchSlot_);
  invoiceSwitchSlot_->pack_start(*ui::buildFormSwitchRow(translateText("Xuất hoá đơn VAT"), wantsInvoice_,
                                                         [this](bool on) { setWantsInvoice(on); }),
                                 Gtk::PACK_SHRINK);
  // The same holds for the company fields: they keep their texts while hidden, and wantsInvoice
  // says whether an invoice is asked for.
  invoiceFields_->set_visible(wantsInvoice_);
  clearAll(*paidSlot_);
  if (mode == SaleMode::order) {
    paidSlot_->pack_start(*ui::buildFormSwitchRow(translateText("Khách đã thanh toán"), customerPaid_, [this](bool on) {
                            customerPaid_ = on;
                            markDirty();
                          }),
                          Gtk::PACK_SHRINK);
  }
  clearAll(*chipsSlot_);
  // The list depends on the sale mode and on delivery, so it is asked for on each build and not
  // kept.
  for (const std::string& code : offeredPaymentMethods(mode, wantsDelivery_)) {
    chipsSlot_->pack_start(*ui::buildCompactActionButton(paymentChipLabel(code), [this, code] { setPaymentMethod(code); },
                                                         code == paymentMethod_),
                           Gtk::PACK_SHRINK);
  }
}

Gtk::Widget* PosCartPanel::buildFooter(const std::vector<CartLine>& lines, SaleMode mode) {
  // The totals are worked out again on each build from the discount as typed. submit() uses the
  // same cartTotals(), so the same lines and discount give the cashier's total and the order's.
  const CartTotals totals = cartTotals(lines, form().discount);
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  footer->set_margin_start(14);
  footer->set_margin_end(14);
  footer->set_margin_top(8);
  footer->set_margin_bottom(12);
  footer->pack_start(*ui::buildDivider(), Gtk::PACK_SHRINK);
  const auto totalRow = [footer](const std::string& label, const Decimal& amount, bool emphasised) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*startText(label, emphasised ? 14 : 12.5, emphasised ? 700 : 400, emphasised ? "" : "qv-fg-muted"),
                    Gtk::PACK_SHRINK);
    Gtk::Label* value = ui::makeText(formatVnd(amount), emphasised ? 18 : 12.5, emphasised ? 800 : 500,
                                     emphasised ? "qv-fg-accent" : "");
    value->set_name(emphasised ? "cart-total" : "cart-subtotal");
    row->pack_end(*value, Gtk::PACK_SHRINK);
    footer->pack_start(*row, Gtk::PACK_SHRINK);
  };
  // Without a discount the subtotal would only repeat the total, so its row is left out.
  if (totals.discountPercent > Decimal()) totalRow(translateText("Tạm tính"), totals.subtotal, false);
  totalRow(translateText("Tổng cộng"), totals.total, true);
  Gtk::Label* note = startText(translateText("Giá, VAT và tồn kho được máy chủ kiểm tra lại khi tạo đơn."), 11, 400,
                               "qv-fg-muted");
  note->set_line_wrap(true);
  footer->pack_start(*note, Gtk::PACK_SHRINK);
  const std::string label = mode == SaleMode::order ? translateText("Tạo đơn hàng") : translateText("Thanh toán");
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("qv-filled");
  button->get_style_context()->add_class("suggested-action");
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  inside->set_halign(Gtk::ALIGN_CENTER);
  // The spinner takes the place of the icon only; the label stays, so the button still says what
  // is under way.
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    inside->pack_start(*spinner, Gtk::PACK_SHRINK);
  } else {
    inside->pack_start(*ui::makeIcon(mode == SaleMode::order ? ui::glyph::cardOrder : ui::glyph::cardMoney, 16, "qv-fg-white"),
                       Gtk::PACK_SHRINK);
  }
  inside->pack_start(*ui::makeText(label, 14, 700, "qv-fg-white"), Gtk::PACK_SHRINK);
  button->add(*inside);
  setAccessible(*button, label, AccessibleRole::pushButton);
  button->set_name("cart-checkout");
  // The button is off during a checkout and for an empty cart. checkoutCart() tests busy_ itself
  // too, since the button changes only with the next redraw.
  button->set_sensitive(!busy_ && !lines.empty());
  button->signal_clicked().connect([this] { checkoutCart(); });
  footer->pack_start(*button, Gtk::PACK_SHRINK);
  return footer;
}

// Runs on each change of the phone field and asks the server only after a pause in typing. Every
// change drops the waiting search first, so a text the cashier has already typed past is not
// looked up.
void PosCartPanel::scheduleCustomerSearch(const std::string& text) {
  searchTimer_.cancel();
  const std::string query = trimmedText(text);
  // Counts characters, not bytes: a letter such as "ế" is one character but three bytes in UTF-8,
  // and a byte count would start the search too early.
  if (g_utf8_strlen(query.c_str(), -1) < static_cast<glong>(kCustomerSearchMinChars)) {
    // Short text takes old suggestions away, and a redraw is asked for only if there were some.
    if (!suggestions_.empty()) {
      suggestions_.clear();
      markDirty();
    }
    return;
  }
  searchTimer_.start(kCustomerSearchWaitMs, [this, query] {
    // The answer arrives later and uses the panel, so the callback is wrapped in whileAlive(), as
    // are the others here that wait for a server or a dialog.
    callSalesApi(scope(), "customers", {{"q", query}}, whileAlive(*this, [this](server::Outcome outcome) {
                 // Whichever answer comes last sets the suggestions.
                 std::vector<Json> found;
                 // A failed request leaves found empty, so the suggestions of an earlier text
                 // disappear and do not stay beside the new one.
                 if (outcome.ok()) {
                   for (const Json& customer : core::jsonMapList(member(outcome.value, "customers"))) {
                     if (found.size() == kCustomerSuggestions) break;
                     found.push_back(customer);
                   }
                 }
                 suggestions_ = std::move(found);
                 markDirty();
               }));
  });
}

void PosCartPanel::applyCustomerSuggestion(const Json& customer) {
  field(kName).set_text(jsonTextForm(member(customer, "name")));
  field(kPhone).set_text(jsonTextForm(member(customer, "phone")));
  // Setting the phone above ran its change handler, which may have started a search. It is
  // cancelled after that, or the list would open again for the customer just chosen.
  searchTimer_.cancel();
  // A customer without a stored address leaves the one already typed alone. The address is filled
  // in even while delivery is off, ready for the switch.
  if (const std::string address = joinedAddress(customer); !address.empty()) deliveryAddress_->set_text(address);
  suggestions_.clear();
  markDirty();
}

// One editor serves both numbers of a line: priceMode starts it from the unit price beside the
// list price, otherwise it starts from the quantity beside the stock.
void PosCartPanel::editCartLineNumber(const CartLine& line, bool priceMode) {
  LineValueRequest request;
  request.allowDecimal = line.allowsDecimal();
  request.priceMode = priceMode;
  request.subtitle = line.displayName();
  request.unit = line.unitText();
  if (priceMode) {
    request.listPrice = line.listPrice;
    request.initialValue = line.unitPrice;
  } else {
    // The stock is read when the editor opens, so it may be newer than the levels the line was
    // drawn with.
    request.stock = lineStockOf(line, scope().read(stockLevelsProvider));
    request.initialValue = line.quantity;
  }
  // The id and the rounding rule are copied because the line may be gone by the time the editor
  // answers: a redraw destroys the widget whose handler holds it.
  const std::string id = line.id();
  const bool whole = !line.allowsDecimal();
  showLineValueEditor(*this, request, whileAlive(*this, [this, id, priceMode, whole](std::optional<Decimal> value) {
                        // No value means the editor was left without a result, and the cart stays
                        // as it is.
                        if (!value) return;
                        if (priceMode) {
                          cartSetUnitPrice(scope(), id, *value);
                        } else {
                          // A line that takes whole units only is rounded here before the cart
                          // sees it, so 2.6 is stored as 3. Prices are passed on as entered.
                          cartSetQuantity(scope(), id, whole ? value->roundedTo(0) : *value);
                        }
                      }));
}

void PosCartPanel::editCartLineSpec(const CartLine& line) {
  // The editor hands back a whole line, with its pieces and boxes, so it is put into the cart as
  // one and not field by field. No line means no change.
  showSaleSpecEditor(*this, scope(), line, whileAlive(*this, [this](std::optional<CartLine> edited) {
                       if (edited) cartPutLine(scope(), *edited);
                     }));
}

void PosCartPanel::resetCheckoutForm() {
  cartClear(scope());
  // The entries are emptied, not removed, because the lasting frame still holds them.
  for (auto& [key, entry] : entries_) entry->set_text("");
  deliveryAddress_->set_text("");
  wantsDelivery_ = false;
  wantsInvoice_ = false;
  // This comes after the texts were emptied, since emptying the phone field runs its change
  // handler as well.
  searchTimer_.cancel();
  suggestions_.clear();
  markDirty();
}

void PosCartPanel::checkoutCart() {
  // Busy from the first press: a press during the price re-check starts no second order.
  if (busy_) return;
  Scope& at = scope();
  // A copy for the check only; submit() is given the cart as it stands after the prices were
  // checked.
  const std::vector<CartLine> lines = at.read(posCartProvider);
  const SaleMode mode = at.read(saleModeProvider);
  const std::optional<std::string> storeId = at.read(posStoreIdProvider);
  // The check runs before busy_ is set, so this return has nothing to undo. The later steps use
  // *storeId without a test and rely on this check to stop a checkout that has no store.
  if (auto problem = checkoutProblem(lines, mode, storeId, form())) {
    ui::showSnack(*this, *problem);
    return;
  }
  busy_ = true;
  // Redraws the footer at once, with the spinner in it and the button off, while the prices are
  // checked.
  markDirty();
  recheckCartPrices(*this, at, whileAlive(*this, [this, storeId](bool goOn) {
                      // The checkout was stopped at the price check: nothing is sent, the cart and
                      // the form stay, and the button comes back.
                      if (!goOn) return finishCheckout();
                      Scope& now = scope();
                      // A store without catalogue data on this machine gives an empty version, and
                      // the order still goes on.
                      now.read(salesLocalStoreProvider)
                          ->catalogMeta(*storeId, whileAlive(*this, [this, storeId](std::optional<Json> meta) {
                                          const std::string version =
                                              meta ? jsonTextForm(member(*meta, "version")) : std::string();
                                          // The cart again: the re-check may have changed its prices.
                                          submit(scope().read(posCartProvider), scope().read(saleModeProvider),
                                                 *storeId, form(), version);
                                        }));
                    }));
}

// Each way out of a running checkout has to pass here. If a new step returned without it, busy_
// would stay set and the button would not work again.
void PosCartPanel::finishCheckout() {
  busy_ = false;
  markDirty();
}

// Sends the order and deals with its three outcomes: created, kept on this machine, or refused.
// The payload and the provisional bill are made from the same lines, form and totals, so paper and
// order agree.
void PosCartPanel::submit(const std::vector<CartLine>& lines, SaleMode mode, const std::string& storeId,
                          const CheckoutForm& form, const std::string& catalogVersion) {
  CheckoutForm sent = form;
  // Settled once more on the copy, because the form may have changed while the prices were being
  // checked.
  sent.paymentMethod = effectivePaymentMethod(form, mode);
  const CartTotals totals = cartTotals(lines, sent.discount);
  const Json payload = toJsonMap(checkoutPayloadFields(lines, mode, storeId, catalogVersion, sent, totals));
  // The bill is made before sending, with the time of the order. Once the order is kept,
  // resetCheckoutForm() has emptied the cart and the bill could no longer be put together.
  Json bill = provisionalBill(lines, posStoreName(scope().read(salesSummaryProvider), storeId), sent, totals,
                              localIsoTime(qv::nowMillis()));
  scope().read(offlineOrderQueueProvider)->submit(payload, whileAlive(*this, [this, bill](SendResult result) {
    // Comes first so that the button is released whatever the result is.
    finishCheckout();
    Scope& at = scope();
    if (result.order) {
      resetCheckoutForm();
      // Sales views that watch the refresh holder load again, so the new order can appear in them.
      bumpSalesRefresh(at);
      showOrderCreatedSheet(*this, at, *result.order, {});
      return;
    }
    // Both markers mean that the order is stored and will be sent later, so they are handled as a
    // success. The cart is emptied to keep the same sale from being entered a second time.
    if (result.error == kOfflineMarker || result.error == kQueuedMarker) {
      resetCheckoutForm();
      // The folder is looked up now and captured together with the bill, so a later press on the
      // print button needs neither the cart nor the scope.
      const std::filesystem::path folder = receiptFolderOf(at);
      Gtk::Widget* bar = ui::showNotice(
          *this, translateText("Đã lưu đơn trên máy — sẽ tự đồng bộ lên hệ thống khi có mạng (không bị trùng)."),
          kKeptOrderNoticeMs,
          ui::NoticeAction{translateText("In bill tạm"), whileAlive(*this, [this, folder, bill] {
                             printSalesReceipt(folder, bill, true, whileAlive(*this, [this](const std::string& error) {
                                                 // An empty text means that printing went through;
                                                 // otherwise the text is the message to show.
                                                 if (!error.empty()) ui::showSnack(*this, error);
                                               }));
                           })});
      // A bar with an action waits for it; this one goes after its time all the same.
      if (bar) widgetTimer(*bar).start(kKeptOrderNoticeMs, [bar] { destroyLater(*bar); });
      return;
    }
    // Refused, or not stored on this machine: the cart and the form stay for the cashier to mend.
    if (result.error) ui::showSnack(*this, *result.error);
  }));
}

}  // namespace qv::sales
