/*
 * Shows a newly made order in a modal window, from which the user can copy its code, print the
 * bill, open the order or check a transfer. The constructor builds the window once from the stored
 * order JSON; after that the check area, the print error and the QR picture are what changes. The
 * QR column is built only for an order with a picture address, and its widget pointers stay null
 * otherwise. A payment check asks the server, turns the answer into a short text, and redraws the
 * check area from that text and the busy flag.
 */
#include "app/sales/views/sales_views_order_created_sheet.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_view_state.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_receipt.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

// The sheet's width with the QR column and without it.
constexpr int kWideSheet = 720;
constexpr int kNarrowSheet = 440;
constexpr int kQrSide = 200;
constexpr int kQrColumnWidth = 240;
constexpr int kProductListHeight = 150;

std::string text(const Json& value) { return jsonTextForm(value); }

// One line of the left column: a muted label at the start and its value, right-aligned, in the
// remaining width. Without a colour the value keeps the normal text style.
Gtk::Widget* infoRow(const std::string& label, const std::string& value, std::optional<ui::AppColor> colour) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*startText(label, 12.5, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  Gtk::Label* shown = colour ? ui::makeColouredText(value, 12.5, 600, *colour, true) : ui::makeText(value, 12.5, 600, "", true);
  shown->set_xalign(1);
  row->pack_end(*shown, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// The colour and opacity are captured by value, because the box calls the function for its
// decoration after this helper has returned.
Gtk::Widget* tintedBox(const ui::AppColor& colour, double opacity, Gtk::Widget* child) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 4,
      [colour, opacity](const ui::AppPalette&) {
        return ui::BoxDecoration{colour.withOpacity(opacity), ui::status::clear, 0, 10};
      },
      ui::Padding{12, 10, 12, 10});
  box->content().pack_start(*child, Gtk::PACK_SHRINK);
  return box;
}

}  // namespace

// "payment_status" is consulted only when "status" is null, so an unknown "status" still wins and
// is shown as the server wrote it. The received text is also what showCheck() compares with to
// choose the colour; the two literals have to stay the same.
std::string paymentCheckText(const Json& answer) {
  const Json* status = &member(answer, "status");
  if (status->is_null()) status = &member(answer, "payment_status");
  const std::string value = text(*status);
  if (value == "success" || value == "paid") return "Đã nhận tiền";
  if (value == "pending") return translateText("Chưa nhận được — thử lại sau");
  return value;
}

std::string shortageName(const Json& line) {
  const Json& name = member(line, "name");
  return name.is_null() ? text(member(line, "product_name")) : text(name);
}

// rfind with position 0 can match only at the very start, so this is a prefix test that does not
// scan the rest of the text.
bool hasTransferQr(const Json& order) { return text(member(order, "qr_url")).rfind("http", 0) == 0; }

// With both amounts above 0 the parts are joined by the dot; with one there is no separator, and
// with neither the line is empty, which makes the caller leave it out.
std::string discountAndVatLine(const Json& order) {
  std::string line;
  if (const Decimal discount = Decimal::of(member(order, "discount_value")); discount > Decimal()) {
    line = "Giảm " + formatVnd(discount);
  }
  if (const Decimal vat = Decimal::of(member(order, "vat_value")); vat > Decimal()) {
    line += (line.empty() ? "" : " · ") + std::string("VAT ") + formatVnd(vat);
  }
  return line;
}

// The order is moved into the sheet and kept, since the buttons read it long after construction.
// The scope is held as a bare pointer, so it has to outlive the sheet.
OrderCreatedSheet::OrderCreatedSheet(Gtk::Window* parent, Scope& scope, Json order, Done done)
    : AnswerDialog(std::move(done), true), scope_(&scope), order_(std::move(order)) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Đã tạo đơn thành công");
  setAccessible(*this, title, AccessibleRole::dialog);
  // Decided once and used three times: for the width, for the stacking and for whether
  // buildQrColumn() runs at all.
  const bool qr = hasTransferQr(order_);
  const int width = qr ? kWideSheet : kNarrowSheet;
  Gtk::Box* column = addDialogColumn(*this, width, 14);
  // Where the window has no room for the QR code beside the order, it goes below it.
  const bool stacked = qr && dialogWidthWithin(*this, width) < width;

  // Header: the mark, the title over the code with its copy button, the close button.
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* mark = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::success.withOpacity(0.12), ui::status::clear, 0, 20}; },
      ui::Padding{8, 8, 8, 8});
  mark->content().pack_start(*ui::makeColouredIcon(ui::glyph::check, 22, ui::status::success), Gtk::PACK_SHRINK);
  mark->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*mark, Gtk::PACK_SHRINK);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->pack_start(*startText(title, 16, 700), Gtk::PACK_SHRINK);
  auto* codeRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  Gtk::Label* code = startText(text(member(order_, "uid")), 12.5, 500, "qv-fg-muted", true);
  code->set_selectable(true);
  codeRow->pack_start(*code, Gtk::PACK_SHRINK);
  Gtk::Button* copy = ui::makeIconButton(ui::glyph::copy, 15, translateText("Chép mã đơn"));
  copy->signal_clicked().connect([this] { copyCode(); });
  codeRow->pack_start(*copy, Gtk::PACK_SHRINK);
  titles->pack_start(*codeRow, Gtk::PACK_SHRINK);
  header->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_START);
  // Closing here gives the same answer as the new order button in the footer; the caller is not
  // told which one was pressed.
  close->signal_clicked().connect([this] { finish(true); });
  header->pack_end(*close, Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  auto* body = Gtk::make_managed<Gtk::Box>(stacked ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 16);
  body->pack_start(*buildLeftColumn(), Gtk::PACK_EXPAND_WIDGET);
  if (qr) {
    Gtk::Widget* qrColumn = buildQrColumn();
    if (stacked) qrColumn->set_halign(Gtk::ALIGN_CENTER);
    body->pack_start(*qrColumn, Gtk::PACK_SHRINK);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // No sideways scrolling: the body has to fit the dialog's width. In height the area grows with
  // its content up to 520 pixels and scrolls from there on.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(520);
  scroller->add(*body);
  column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->pack_start(*makeSalesButton("In bill", ButtonWeight::outlined, [this] { printBill(); }), Gtk::PACK_SHRINK);
  footer->pack_start(*makeSalesButton(translateText("Xem đơn"), ButtonWeight::plain, [this] { openOrder(); }),
                     Gtk::PACK_SHRINK);
  footer->pack_end(*makeSalesButton(translateText("Đơn mới"), ButtonWeight::filled, [this] { finish(true); }),
                   Gtk::PACK_SHRINK);
  column->pack_start(*footer, Gtk::PACK_SHRINK);
  printError_ = startText("", 12, 500, "qv-fg-danger");
  printError_->set_line_wrap(true);
  // Without this the show_all() below would reveal the still empty error line; printBill() decides
  // when it is seen.
  printError_->set_no_show_all(true);
  column->pack_start(*printError_, Gtk::PACK_SHRINK);
  column->show_all();
  // Has to follow show_all(), as a Gtk::Stack switches only to a child that is itself visible. It
  // puts the check area in its idle state, and does nothing for a sheet without a QR column.
  showCheck();
}

// Covers a sheet that goes away without a button having called finish(), so that the caller still
// hears that it is gone.
OrderCreatedSheet::~OrderCreatedSheet() { answerIfUnfinished(); }

// Stacks the amount, the state, the payment, the customer, the store, the products and the
// shortages. Customer, store, discount line, products and shortages are left out when the order
// has none, so a short order gives a short column.
Gtk::Widget* OrderCreatedSheet::buildLeftColumn() {
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  auto* amount = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  amount->pack_start(*startText(translateText("Tổng thanh toán"), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  Gtk::Label* total = ui::makeColouredText(formatVnd(Decimal::of(member(order_, "total"))), 26, 800, accent, false);
  total->set_xalign(0);
  amount->pack_start(*total, Gtk::PACK_SHRINK);
  if (const std::string line = discountAndVatLine(order_); !line.empty()) {
    amount->pack_start(*startText(line, 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  }
  left->pack_start(*tintedBox(accent, 0.06, amount), Gtk::PACK_SHRINK);

  left->pack_start(*infoRow(translateText("Trạng thái"), text(member(order_, "state_label")), std::nullopt),
                   Gtk::PACK_SHRINK);
  // Either sign is enough: a completed order counts as paid whatever its "payment_status" says.
  // The payment method is looked at only for an unpaid order, to tell cash on delivery from a
  // payment still due.
  const bool paid = text(member(order_, "payment_status")) == "paid" || isTrue(member(order_, "is_completed"));
  std::string payment;
  if (paid) {
    payment = translateText("Đã thanh toán");
  } else if (text(member(order_, "payment_method")) == "cod") {
    payment = "Thu khi giao (COD)";
  } else {
    payment = translateText("Chưa thanh toán");
  }
  left->pack_start(*infoRow(translateText("Thanh toán"), payment, paid ? ui::status::success : ui::status::waiting),
                   Gtk::PACK_SHRINK);
  // Trimmed after joining, so that a phone without a name has no leading space, and an order with
  // neither gives empty text and no row.
  const std::string customer =
      trimmedText(text(member(order_, "customer_name")) + " " + text(member(order_, "customer_phone")));
  if (!customer.empty()) left->pack_start(*infoRow(translateText("Khách hàng"), customer, std::nullopt), Gtk::PACK_SHRINK);
  if (const std::string store = text(member(order_, "store_name")); !store.empty()) {
    left->pack_start(*infoRow(translateText("Kho / điểm bán"), store, std::nullopt), Gtk::PACK_SHRINK);
  }

  const std::vector<Json> items = core::jsonMapList(member(order_, "items"));
  if (!items.empty()) {
    left->pack_start(*startText(translateText("{length} SẢN PHẨM", {{"length", std::to_string(items.size())}}), 11, 600,
                                "qv-fg-muted"),
                     Gtk::PACK_SHRINK);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    for (const Json& item : items) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->pack_start(*startText(text(member(item, "name")), 12.5, 500, "", true), Gtk::PACK_EXPAND_WIDGET);
      row->pack_end(*ui::makeText(formatSalesQuantity(Decimal::of(member(item, "quantity"))) + " × " +
                                      formatVnd(Decimal::of(member(item, "price"))),
                                  12, 400, "qv-fg-muted"),
                    Gtk::PACK_SHRINK);
      list->pack_start(*row, Gtk::PACK_SHRINK);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    // The product list scrolls by itself above 150 pixels, so a long order does not push the
    // shortage notice far down the sheet.
    scroller->set_max_content_height(kProductListHeight);
    scroller->add(*list);
    left->pack_start(*scroller, Gtk::PACK_SHRINK);
  }

  const std::vector<Json> shortages = core::jsonMapList(member(order_, "shortage_lines"));
  if (!shortages.empty()) {
    std::string names;
    // Names are joined by commas into one notice, in the order the server listed the lines.
    for (const Json& line : shortages) names += (names.empty() ? "" : ", ") + shortageName(line);
    Gtk::Label* notice = ui::makeColouredText(
        translateText("Thiếu hàng: {join} — đơn chờ sản xuất / xuất kho.", {{"join", names}}), 12.5, 500,
        ui::status::waiting, false);
    notice->set_line_wrap(true);
    notice->set_xalign(0);
    left->pack_start(*tintedBox(ui::status::waiting, 0.1, notice), Gtk::PACK_SHRINK);
  }
  return left;
}

// Creates the picture, the check label, the check button and its glyph, and stores them in the
// members. showCheck() takes a null checkLabel_ as the sign that this was never called, so the
// label and the two check widgets must be created together.
Gtk::Widget* OrderCreatedSheet::buildQrColumn() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8,
      [](const ui::AppPalette& palette) { return ui::BoxDecoration{palette.surface, palette.border, 1, 12}; },
      ui::Padding{14, 14, 14, 14});
  box->set_size_request(kQrColumnWidth, -1);
  Gtk::Box& content = box->content();
  content.pack_start(*ui::makeText(translateText("Quét mã để chuyển khoản"), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  qr_ = Gtk::make_managed<Gtk::Image>();
  qr_->set_size_request(kQrSide, kQrSide);
  content.pack_start(*qr_, Gtk::PACK_SHRINK);
  // The picture arrives later and the sheet may be closed by then, so the callback is tied to the
  // image widget's life. When loading gives no image, the reserved square stays empty. A loaded
  // one is scaled to 200 by 200 whatever its own proportions.
  ui::loadNetworkPicture(text(member(order_, "qr_url")), whileAlive(*qr_, [this](const ImageCache::Image& image) {
                           if (image) qr_->set(image->scale_simple(kQrSide, kQrSide, Gdk::INTERP_BILINEAR));
                         }));
  // The transfer text the server gave, else the order's code, so that the payer has something to
  // write in the transfer. Only null falls back; an empty text is shown as it is.
  const Json& content_ = member(order_, "transfer_content");
  Gtk::Label* transfer = ui::makeText(
      translateText("Nội dung: {p}", {{"p", content_.is_null() ? text(member(order_, "uid")) : text(content_)}}), 12.5, 600);
  transfer->set_line_wrap(true);
  transfer->set_justify(Gtk::JUSTIFY_CENTER);
  content.pack_start(*transfer, Gtk::PACK_SHRINK);
  checkLabel_ = ui::makeText("", 12.5, 600);
  checkLabel_->set_line_wrap(true);
  checkLabel_->set_justify(Gtk::JUSTIFY_CENTER);
  // Keeps the empty label hidden through the constructor's show_all(); showCheck() reveals it once
  // there is a text.
  checkLabel_->set_no_show_all(true);
  content.pack_start(*checkLabel_, Gtk::PACK_SHRINK);
  checkButton_ = Gtk::make_managed<Gtk::Button>();
  checkButton_->get_style_context()->add_class("flat");
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // Icon and spinner share one stack, so switching between them does not shift the words beside
  // them. The names "idle" and "busy" are the ones showCheck() selects by.
  checkGlyph_ = Gtk::make_managed<Gtk::Stack>();
  checkGlyph_->add(*ui::makeIcon(ui::glyph::syncMarker, 16, "qv-fg-accent"), "idle");
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  checkGlyph_->add(*spinner, "busy");
  inside->pack_start(*checkGlyph_, Gtk::PACK_SHRINK);
  inside->pack_start(*ui::makeText(translateText("Kiểm tra thanh toán"), 12.5, 600, "qv-fg-accent"), Gtk::PACK_SHRINK);
  checkButton_->add(*inside);
  setAccessible(*checkButton_, translateText("Kiểm tra thanh toán"), AccessibleRole::pushButton);
  checkButton_->signal_clicked().connect([this] { checkPayment(); });
  content.pack_start(*checkButton_, Gtk::PACK_SHRINK);
  return box;
}

// Redraws the check area from checkText_ and checking_ alone, so it has to be called after each
// change of either.
void OrderCreatedSheet::showCheck() {
  if (!checkLabel_) return;
  checkLabel_->set_visible(checkText_.has_value());
  checkLabel_->set_text(checkText_.value_or(""));
  // Only the exact received text is drawn as success; a pending answer, an unknown status and an
  // error text all get the waiting colour.
  ui::setTextColour(*checkLabel_, checkText_ == "Đã nhận tiền" ? ui::status::success : ui::status::waiting);
  checkButton_->set_sensitive(!checking_);
  checkGlyph_->set_visible_child(checking_ ? "busy" : "idle");
}

// One check at a time: a call during a running check returns at once. The earlier text stays
// visible until the new answer or error replaces it, and both outcomes clear the flag, so the
// check can be repeated.
void OrderCreatedSheet::checkPayment() {
  if (checking_) return;
  checking_ = true;
  showCheck();
  callSalesApi(*scope_, "payment_status", {{"uid", member(order_, "uid")}},
             whileAlive(*this, [this](server::Outcome outcome) {
               checkText_ = outcome.ok() ? paymentCheckText(outcome.value) : server::errorText(*outcome.failure);
               checking_ = false;
               showCheck();
             }));
}

// The scope and the id are copied out first, because finish() may end the sheet and its members
// must not be read after it.
void OrderCreatedSheet::openOrder() {
  Scope* scope = scope_;
  const std::string id = text(member(order_, "id"));
  finish(true);
  openSalesOrder(*scope, id);
}

void OrderCreatedSheet::copyCode() { Gtk::Clipboard::get()->set_text(text(member(order_, "uid"))); }

void OrderCreatedSheet::printBill() {
  // A failure is told under the buttons; the sheet and the order stay as they are.
  printSalesReceipt(receiptFolderOf(*scope_), order_, false, whileAlive(*this, [this](const std::string& error) {
                      printError_->set_text(error);
                      printError_->set_visible(!error.empty());
                    }));
}

// The sheet gets its own copy of the order, so the caller's may change or go. The cast gives a
// null parent when the context is not inside a window. The bool answer is dropped, as closed needs
// only the moment, and closed itself may be empty.
void showOrderCreatedSheet(Gtk::Widget& context, Scope& scope, const Json& order, std::function<void()> closed) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* sheet = new OrderCreatedSheet(parent, scope, order, [closed = std::move(closed)](bool) {
    if (closed) closed();
  });
  sheet->present();
}

}  // namespace qv::sales
