/*
 * Draws one order in full and runs the actions on it. build() watches the order's provider and
 * shows an error, a spinner or the order, which buildOrder() lays out from top to bottom. State
 * changes and payment actions go through runOrderAction(), which lets one call run at a time,
 * disables the buttons meanwhile and asks for a refresh on success. The return and delivery
 * dialogs instead invalidate the order's provider when they report back. The last order drawn is
 * kept in a member, which printing, the web link and the dialogs read.
 */
#include "app/sales/views/sales_views_order_detail_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>
#include <vector>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_orders_list.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_view_state.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_delivery_assignment.h"
#include "app/sales/views/sales_views_return_dialog.h"
#include "app/sales/views/sales_views_shipments_status.h"
#include "app/sales/views/sales_views_order_state.h"
#include "app/sales/views/sales_views_receipt.h"
#include "app/sales/views/sales_views_web_link.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

// The same label width in each row, so that the values start at one edge.
constexpr int kLabelColumnWidth = 118;
constexpr int kPanelPadding = 16;

std::string orderText(const Json& value) { return jsonTextForm(value); }

// Gives an empty list for anything that is not an array and drops entries that are not objects, so
// callers can loop and read members without checking first. The entries are copies.
std::vector<Json> asMaps(const Json& list) {
  std::vector<Json> maps;
  if (!list.is_array()) return maps;
  for (const Json& item : list) {
    if (item.is_object()) maps.push_back(item);
  }
  return maps;
}

std::string orDash(const std::string& value) { return value.empty() ? "—" : value; }

Gtk::Widget* detailCaption(const std::string& label) {
  Gtk::Label* shown = ui::makeText(label, 11, 700, "qv-fg-muted", true);
  ui::setFont(*shown, 11, 700, nullptr, 0.6);
  shown->set_xalign(0);
  shown->set_margin_top(6);
  return shown;
}

// Sets the value's alignment and wrapping itself, so callers pass a label with just its text and
// style. The name is held at the top, beside the first line of a value that wraps.
Gtk::Widget* detailRow(const std::string& label, Gtk::Label* value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label* name = startText(label, 12.5, 400, "qv-fg-muted");
  name->set_size_request(kLabelColumnWidth, -1);
  name->set_valign(Gtk::ALIGN_START);
  row->pack_start(*name, Gtk::PACK_SHRINK);
  value->set_xalign(0);
  value->set_line_wrap(true);
  row->pack_start(*value, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

Gtk::Widget* detailRow(const std::string& label, const std::string& value) {
  return detailRow(label, ui::makeText(value, 12.5, 500, "qv-fg-text"));
}

// Takes rows that have no parent yet and sets their margins itself. Dividers go between rows only:
// three rows get two. An empty list would still draw a frame, so callers check for rows first.
// Without a border colour the palette's own is used.
Gtk::Widget* borderedBox(std::vector<Gtk::Widget*> rows, std::optional<ui::AppColor> border) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [border](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, border ? border->withOpacity(0.35) : p.border, 1, 10};
      },
      ui::Padding{0, 0, 0, 0});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) box->content().pack_start(*ui::buildIndentedDivider(0), Gtk::PACK_SHRINK);
    rows[i]->set_margin_start(12);
    rows[i]->set_margin_end(12);
    rows[i]->set_margin_top(8);
    rows[i]->set_margin_bottom(8);
    box->content().pack_start(*rows[i], Gtk::PACK_SHRINK);
  }
  return box;
}

// An outlined button drawn in colour; it does nothing while disabled.
Gtk::Button* colouredButton(const std::string& label, ButtonWeight weight, const std::optional<ui::AppColor>& colour,
                            bool enabled, std::function<void()> action) {
  Gtk::Button* button = makeSalesButton(label, weight, std::move(action));
  // The colour is applied only when the button's direct child is a label; with another child, or
  // with no colour given, the button keeps the look of its weight.
  if (auto* shown = dynamic_cast<Gtk::Label*>(button->get_child()); shown && colour) ui::setTextColour(*shown, *colour);
  button->set_sensitive(enabled);
  return button;
}

// A filled button in colour with white text.
Gtk::Widget* filledButton(const std::string& label, const ui::AppColor& colour, bool enabled, std::function<void()> action) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(action));
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour, enabled](const ui::AppPalette&) {
        // The fill is painted here and not by the theme, so the disabled look has to be painted
        // too; set_sensitive() below handles the input.
        return ui::BoxDecoration{enabled ? colour : colour.withOpacity(0.45), ui::status::clear, 0, 8};
      },
      ui::Padding{12, 5, 12, 5});
  box->content().pack_start(*ui::makeColouredText(label, 12.5, 600, ui::status::white), Gtk::PACK_SHRINK);
  region->add(*box);
  region->set_sensitive(enabled);
  region->set_valign(Gtk::ALIGN_CENTER);
  return region;
}

// A shipment's pill in its status's label and colour; a status the table lacks shows the
// server's name, muted.
Gtk::Widget* shipmentPill(const Json& shipment) {
  if (const ShipmentStatus* known = shipmentStatusOf(orderText(member(shipment, "status")))) {
    return ui::buildStatusPill(translateText(known->label), known->colour);
  }
  std::string name = orderText(member(shipment, "status_name"));
  // With no name from the server either, the raw status code is shown, so the pill still says
  // something about a status new to the table.
  if (name.empty()) name = orderText(member(shipment, "status"));
  return ui::buildStatusPill(name, ui::status::neutral);
}

// States other than the two tested, an empty one included, are drawn as still waiting.
Gtk::Widget* exportSlipPill(const std::string& state) {
  if (state == "confirmed") return ui::buildStatusPill(translateText("Đã xuất"), ui::status::success);
  if (state == "cancelled") return ui::buildStatusPill(translateText("Đã huỷ"), ui::status::alert);
  return ui::buildStatusPill(translateText("Chờ xuất"), ui::status::waiting);
}

// Refunded is tested before paid, in the same order as in orderPaymentWord(), so the word and its
// colour agree. A change to one needs the same change in the other.
ui::AppColor paymentColour(const Json& order) {
  if (orderText(member(order, "payment_status")) == "refunded") return ui::status::variant;
  return orderIsPaid(order) ? ui::status::success : ui::status::waiting;
}

}  // namespace

// Gives the word that follows the payment label. A refund outranks the paid test, so a refunded
// order is never called collected.
std::string orderPaymentWord(const Json& order) {
  if (orderText(member(order, "payment_status")) == "refunded") return "Đã hoàn tiền";
  return orderIsPaid(order) ? "Đã thu" : "Chưa thu";
}

// An empty or unknown method reads as no refund, the same as an order returned without money back.
std::string refundMethodWord(const std::string& method) {
  if (method == "cash") return "tiền mặt";
  if (method == "transfer") return "chuyển khoản";
  if (method == "wallet") return "ví";
  return "không hoàn tiền";
}

// Adds the flat keys the bill is printed from: the names inside "store" and "seller", and
// "discount" under the name "discount_value". It works on a copy, so the order on screen keeps the
// server's shape. An input that is not an object gives an object with just these three keys.
Json orderBillCopy(const Json& order) {
  Json copy = order.is_object() ? order : Json::object();
  copy["store_name"] = orderText(member(member(order, "store"), "name"));
  copy["cashier"] = orderText(member(member(order, "seller"), "name"));
  copy["discount_value"] = member(order, "discount");
  return copy;
}

// Keeps the id and sets up the empty panel; the order is first asked for in build().
OrderDetailPanel::OrderDetailPanel(std::string orderId) : orderId_(std::move(orderId)) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Chi tiết đơn"), AccessibleRole::panel);
}

OrderDetailPanel::~OrderDetailPanel() = default;

// Without an order there is no code to show and nothing to print or open, so withActions leaves
// just the close button, which lets the user leave a loading or failed panel.
Gtk::Widget* OrderDetailPanel::header(const std::string& uid, bool withActions) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_margin_start(kPanelPadding);
  row->set_margin_end(8);
  row->set_margin_top(10);
  row->set_margin_bottom(6);
  if (withActions) {
    Gtk::Label* code = startText(uid, 15, 700, "qv-fg-text", true);
    code->set_selectable(true);
    row->pack_start(*code, Gtk::PACK_EXPAND_WIDGET);
    Gtk::Button* print = ui::makeIconButton(ui::glyph::salesPrint, 17, "In bill");
    print->signal_clicked().connect([this] { printBill(); });
    row->pack_start(*print, Gtk::PACK_SHRINK);
    Gtk::Button* web = ui::makeIconButton(ui::glyph::openFile, 17, translateText("Mở trên web"));
    web->signal_clicked().connect([this] { openOnWeb(); });
    row->pack_start(*web, Gtk::PACK_SHRINK);
  }
  Gtk::Button* closeButton = ui::makeIconButton(ui::glyph::close, 17, translateText("Đóng"));
  closeButton->signal_clicked().connect([this] { close(); });
  // Packed from the end, so it stays at the right edge also when the expanding code label is
  // absent.
  row->pack_end(*closeButton, Gtk::PACK_SHRINK);
  return row;
}

// Runs again for each redraw and makes the content anew, while the message host is taken by its
// key. Changes therefore belong in the members or the providers, as a change made to a content
// widget is lost with the next build.
Gtk::Widget* OrderDetailPanel::build() {
  const OrderDetail detail = watch(orderDetailProvider(orderId_));
  // The result is dropped on purpose: buildOrder() only reads the summary, so this watch is what
  // redraws the state labels and colours when the summary changes.
  watch(salesSummaryProvider);
  auto& host = keyedRoot<ui::MessageBarHost>("host", [] { return Gtk::make_managed<ui::MessageBarHost>(); });
  host_ = &host;
  // The host can come back with the column of an earlier build, and it holds one child, so the old
  // one has to go before the new one is added.
  if (host.get_child()) host.remove();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-surface");
  // An order that is present is shown even if an error came with it. With neither order nor error
  // the load is still running, hence the spinner.
  if (!detail.order) {
    column->pack_start(*header("", false), Gtk::PACK_SHRINK);
    if (detail.error) {
      Gtk::Label* error = ui::makeText(*detail.error, 13, 400, "qv-fg-muted");
      error->set_line_wrap(true);
      error->set_justify(Gtk::JUSTIFY_CENTER);
      error->set_margin_start(24);
      error->set_margin_end(24);
      error->set_valign(Gtk::ALIGN_CENTER);
      column->pack_start(*error, Gtk::PACK_EXPAND_WIDGET);
    } else {
      column->pack_start(*ui::buildCentredSpinner(), Gtk::PACK_EXPAND_WIDGET);
    }
  } else {
    // Copied into the member because the buttons read it after this build has ended, when the
    // local detail is gone.
    shown_ = *detail.order;
    column->pack_start(*header(orderText(member(shown_, "uid")), true), Gtk::PACK_SHRINK);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*buildOrder(shown_));
    column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  host.add(*column);
  return &host;
}

Gtk::Widget* OrderDetailPanel::buildOrder(const Json& order) {
  const auto summary = scope().read(salesSummaryProvider);
  // Fixed at the moment of building: the buttons follow busy_ only because runOrderAction() marks
  // the panel dirty whenever the flag changes.
  const bool enabled = !busy_;
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body->set_margin_start(kPanelPadding);
  body->set_margin_end(kPanelPadding);
  body->set_margin_bottom(20);

  // The state and when the order was made.
  auto* stateRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  const Json& stateName = member(order, "state_name");
  // A missing name is passed on as none and not as empty text, so the label function can tell the
  // two apart.
  const OrderStateLabel state =
      orderStateLabel(summary, orderText(member(order, "state")),
                      stateName.is_null() ? std::nullopt : std::optional<std::string>(orderText(stateName)));
  stateRow->pack_start(*ui::buildStatusPill(state.label, state.colour), Gtk::PACK_SHRINK);
  stateRow->pack_start(*ui::makeText(formatDateTimeOrEmpty(member(order, "created_at")), 12, 400, "qv-fg-muted"),
                       Gtk::PACK_SHRINK);
  body->pack_start(*stateRow, Gtk::PACK_SHRINK);

  // The states the server allows next, pressed without a confirmation.
  const std::vector<Json> next = asMaps(member(order, "next_states"));
  if (!next.empty()) {
    auto* transitions = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const Json& entry : next) {
      const std::string uid = orderText(member(entry, "uid"));
      const std::string name = orderText(member(entry, "name"));
      // Each button has the colour of the state it leads to. The loop's uid and name are captured
      // by value, since the click comes after the loop has ended.
      transitions->add(*colouredButton("→ " + name, ButtonWeight::outlined, orderStateLabel(summary, uid).colour, enabled,
                                       [this, uid, name] {
                                         runOrderAction("set_state", Json{{"state", uid}},
                                                        translateText("Đã chuyển sang \"{p}\"", {{"p", name}}));
                                       }));
    }
    body->pack_start(*transitions, Gtk::PACK_SHRINK);
  }

  if (isTrue(member(order, "can_return"))) {
    Gtk::Button* back = colouredButton(translateText("Tạo đơn hoàn (khách trả hàng)"), ButtonWeight::outlined,
                                       ui::status::variant, enabled, [this] {
                                         // Tested again at the click, as busy_ may have changed
                                         // since the button was built.
                                         if (busy_) return;
                                         const std::string id = orderId_;
                                         Scope* at = &scope();
                                         // The dialog's callback holds the scope and the id and
                                         // not this panel, which may be closed or showing
                                         // something else by then. The disposed test keeps it from
                                         // using a scope that has ended. Invalidating the provider
                                         // makes the order load again with the new return in it.
                                         showReturnDialog(noticeContext(), *at, shown_, [at, id] {
                                           if (!at->disposed()) at->invalidate(orderDetailProvider(id));
                                         });
                                       });
    back->set_halign(Gtk::ALIGN_START);
    body->pack_start(*back, Gtk::PACK_SHRINK);
  }

  // Who and where.
  std::string customer = orderText(member(order, "customer_name"));
  // An order without a customer name is a walk-in sale and says so. The phone, address and note
  // rows are instead left out when empty.
  body->pack_start(*detailRow(translateText("Khách hàng"), customer.empty() ? translateText("Khách lẻ") : customer),
                   Gtk::PACK_SHRINK);
  if (std::string phone = orderText(member(order, "customer_phone")); !phone.empty()) {
    body->pack_start(*detailRow(translateText("Điện thoại"), phone), Gtk::PACK_SHRINK);
  }
  if (std::string address = orderText(member(order, "customer_address")); !address.empty()) {
    body->pack_start(*detailRow(translateText("Địa chỉ"), address), Gtk::PACK_SHRINK);
  }
  body->pack_start(*detailRow(translateText("Kho / điểm bán"), orDash(orderText(member(member(order, "store"), "name")))),
                   Gtk::PACK_SHRINK);
  body->pack_start(*detailRow(translateText("Người bán"), orDash(orderText(member(member(order, "seller"), "name")))),
                   Gtk::PACK_SHRINK);
  if (std::string note = orderText(member(order, "note")); !note.empty()) {
    body->pack_start(*detailRow(translateText("Ghi chú"), note), Gtk::PACK_SHRINK);
  }

  // The products.
  const std::vector<Json> items = asMaps(member(order, "items"));
  // The caption stays with a count of 0 when there are no products; the box below it does not.
  body->pack_start(*detailCaption(translateText("SẢN PHẨM ({length})", {{"length", std::to_string(items.size())}})),
                   Gtk::PACK_SHRINK);
  std::vector<Gtk::Widget*> itemRows;
  for (const Json& item : items) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    std::string name = orderText(member(item, "name"));
    // A product with a variant reads as one title, "name · variant".
    if (std::string variant = orderText(member(item, "variant")); !variant.empty()) name += " · " + variant;
    Gtk::Label* title = startText(name, 12.5, 600, "qv-fg-text");
    title->set_line_wrap(true);
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    // Reads "sku · quantity unit × price". The subtotal beside it is the server's own figure and
    // is not multiplied out here.
    const std::string figures = orderText(member(item, "sku")) + " · " +
                                formatSalesQuantity(Decimal::of(member(item, "quantity"))) + " " +
                                orderText(member(item, "unit")) + " × " + formatVnd(member(item, "price"));
    texts->pack_start(*startText(figures, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    Gtk::Label* subtotal = ui::makeText(formatVnd(member(item, "subtotal")), 12.5, 600, "qv-fg-text");
    subtotal->set_valign(Gtk::ALIGN_START);
    row->pack_end(*subtotal, Gtk::PACK_SHRINK);
    itemRows.push_back(row);
  }
  if (!itemRows.empty()) body->pack_start(*borderedBox(itemRows, std::nullopt), Gtk::PACK_SHRINK);

  // Returns the customer made.
  const std::vector<Json> returns = asMaps(member(order, "returns"));
  if (!returns.empty()) {
    body->pack_start(*detailCaption(translateText("ĐƠN HOÀN ({length})", {{"length", std::to_string(returns.size())}})),
                     Gtk::PACK_SHRINK);
    std::vector<Gtk::Widget*> returnRows;
    for (const Json& back : returns) {
      auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      first->pack_start(*startText(orderText(member(back, "uid")), 12.5, 700, "qv-fg-text"), Gtk::PACK_SHRINK);
      first->pack_start(*startText(formatDateTimeOrEmpty(member(back, "created_at")), 11.5, 400, "qv-fg-muted"),
                        Gtk::PACK_SHRINK);
      first->pack_end(*ui::makeColouredText(translateText("hoàn {p}", {{"p", formatVnd(member(back, "refund_amount"))}}),
                                            12.5, 600, ui::status::variant),
                      Gtk::PACK_SHRINK);
      lines->pack_start(*first, Gtk::PACK_SHRINK);
      // Two products give "A ×1, B ×2": the comma comes before each entry but the first.
      std::string returned;
      for (const Json& item : asMaps(member(back, "items"))) {
        returned += (returned.empty() ? "" : ", ") + orderText(member(item, "name")) + " ×" +
                    formatSalesQuantity(Decimal::of(member(item, "quantity")));
      }
      Gtk::Label* itemsLine = startText(returned, 12, 400, "qv-fg-text");
      itemsLine->set_line_wrap(true);
      lines->pack_start(*itemsLine, Gtk::PACK_SHRINK);
      // The import slip's code goes in brackets after the store and the reason comes last, each
      // only when given. The store shows a dash when unknown, and the refund method is always
      // said.
      std::string where = "Nhập kho " + orDash(orderText(member(member(back, "store"), "name")));
      if (std::string import = orderText(member(back, "import_uid")); !import.empty()) where += " (" + import + ")";
      where += " · " + refundMethodWord(orderText(member(back, "refund_method")));
      if (std::string reason = orderText(member(back, "reason")); !reason.empty()) where += " · " + reason;
      Gtk::Label* whereLine = startText(where, 11.5, 400, "qv-fg-muted");
      whereLine->set_line_wrap(true);
      lines->pack_start(*whereLine, Gtk::PACK_SHRINK);
      returnRows.push_back(lines);
    }
    body->pack_start(*borderedBox(returnRows, ui::status::variant), Gtk::PACK_SHRINK);
  }

  // The totals and the payment.
  auto* totals = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  totals->set_margin_top(4);
  totals->pack_start(*detailRow(translateText("Tạm tính"), formatVnd(member(order, "subtotal"))), Gtk::PACK_SHRINK);
  // The discount and the refunded amount are stored as positive figures and get their minus sign
  // in the text, so a value of 0 or below shows no row.
  if (Decimal::of(member(order, "discount")) > Decimal()) {
    totals->pack_start(*detailRow(translateText("Giảm giá"), "- " + formatVnd(member(order, "discount"))), Gtk::PACK_SHRINK);
  }
  totals->pack_start(*detailRow(translateText("Tổng cộng"), ui::makeText(formatVnd(member(order, "total")), 14, 700,
                                                                       "qv-fg-accent")),
                     Gtk::PACK_SHRINK);
  if (Decimal::of(member(order, "returned_amount")) > Decimal()) {
    totals->pack_start(*detailRow(translateText("Đã hoàn tiền"),
                                ui::makeColouredText("- " + formatVnd(member(order, "returned_amount")), 12.5, 600,
                                                     ui::status::variant, false)),
                       Gtk::PACK_SHRINK);
  }
  // The label names the method and the word tells whether the money came in; both share the one
  // colour from paymentColour().
  const std::string payment = orderText(member(order, "payment_label")) + " · " + orderPaymentWord(order);
  totals->pack_start(*detailRow(translateText("Thanh toán"),
                              ui::makeColouredText(payment, 12.5, 600, paymentColour(order), false)),
                     Gtk::PACK_SHRINK);
  body->pack_start(*totals, Gtk::PACK_SHRINK);

  // Checking asks the server for the transfer's status, while confirming tells it that the money
  // was collected. Both send the order's uid along with the id that runOrderAction() adds. The
  // success text of the check says that the check was made, not that money came in.
  if (orderOffersPaymentButtons(order)) {
    const std::string uid = orderText(member(order, "uid"));
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->pack_start(*colouredButton(translateText("Kiểm tra CK"), ButtonWeight::plain, std::nullopt, enabled,
                                        [this, uid] {
                                          runOrderAction("payment_status", Json{{"uid", uid}},
                                                         translateText("Đã kiểm tra thanh toán"));
                                        }),
                        Gtk::PACK_SHRINK);
    buttons->pack_start(*colouredButton(translateText("Xác nhận đã thu"), ButtonWeight::outlined, std::nullopt, enabled,
                                        [this, uid] {
                                          runOrderAction("confirm_payment", Json{{"uid", uid}},
                                                         translateText("Đã xác nhận thu tiền"));
                                        }),
                        Gtk::PACK_SHRINK);
    body->pack_start(*buttons, Gtk::PACK_SHRINK);
  }

  // Delivery: only an open order can be sent out; past shipments show in any case.
  const std::vector<Json> shipments = asMaps(member(order, "shipments"));
  const bool open = orderIsOpen(order);
  // With no shipments and a closed order the whole section is left out, caption included.
  if (!shipments.empty() || open) {
    auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    title->pack_start(*detailCaption(translateText("GIAO HÀNG")), Gtk::PACK_EXPAND_WIDGET);
    if (open) {
      // The words depend on whether there is already a shipment: the first one is a delivery,
      // later ones are further rounds.
      const std::string label = shipments.empty() ? translateText("Giao hàng") : translateText("Thêm đợt giao");
      title->pack_end(*filledButton(label, ui::status::success, enabled,
                                    [this] {
                                      if (busy_) return;
                                      const std::string id = orderId_;
                                      Scope* at = &scope();
                                      // As with the return dialog, the callback keeps the scope
                                      // and the id instead of the panel, and reloads the order
                                      // only while the scope is still in use.
                                      showDeliveryAssignmentDialog(noticeContext(), *at, shown_, [at, id] {
                                        if (!at->disposed()) at->invalidate(orderDetailProvider(id));
                                      });
                                    }),
                      Gtk::PACK_SHRINK);
    }
    body->pack_start(*title, Gtk::PACK_SHRINK);
    // Reached with no shipments only for an open order, so the hint always stands under a button
    // that can act on it.
    if (shipments.empty()) {
      Gtk::Label* hint = startText(translateText("Chưa gán người giao — chọn NV giao hàng hoặc đơn vị vận chuyển."), 12,
                                   400, "qv-fg-muted");
      hint->set_line_wrap(true);
      body->pack_start(*hint, Gtk::PACK_SHRINK);
    }
    for (const Json& shipment : shipments) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      // The shop's own delivery person comes first; the carrier is named when there is none.
      std::string who = orderText(member(member(shipment, "delivery_staff"), "name"));
      if (who.empty()) who = orderText(member(shipment, "carrier"));
      row->pack_start(*startText(orderText(member(shipment, "uid")) + " · " + who, 12.5, 500, "qv-fg-text", true),
                      Gtk::PACK_EXPAND_WIDGET);
      row->pack_end(*shipmentPill(shipment), Gtk::PACK_SHRINK);
      body->pack_start(*row, Gtk::PACK_SHRINK);
    }
  }

  // Slips show in any state of the order, each with its code and its pill, and the section is
  // absent without slips.
  const std::vector<Json> slips = asMaps(member(order, "export_slips"));
  if (!slips.empty()) {
    body->pack_start(*detailCaption(translateText("PHIẾU XUẤT KHO")), Gtk::PACK_SHRINK);
    for (const Json& slip : slips) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->pack_start(*startText(orderText(member(slip, "uid")), 12.5, 500, "qv-fg-text", true), Gtk::PACK_EXPAND_WIDGET);
      row->pack_end(*exportSlipPill(orderText(member(slip, "state"))), Gtk::PACK_SHRINK);
      body->pack_start(*row, Gtk::PACK_SHRINK);
    }
  }
  return body;
}

// Sends one action for this order and tells its result in a message. The busy flag is set before
// the call and cleared by the reply, and each change marks the panel dirty so that the buttons are
// rebuilt disabled or enabled. A second press in between returns at once.
void OrderDetailPanel::runOrderAction(const std::string& action, const Json& extra, const std::string& successText) {
  if (busy_) return;
  busy_ = true;
  markDirty();
  // Taken before the call, so the reply can pass the scope on without asking the panel for it
  // again.
  Scope* at = &scope();
  callSalesApi(*at, action, orderActionParams(orderId_, extra),
               whileAlive(*this, [this, at, successText](server::Outcome outcome) {
                 // Cleared before the outcome is looked at, so a refusal frees the buttons just as
                 // a success does.
                 busy_ = false;
                 markDirty();
                 // A refusal changes nothing: the order on screen stays as the server last sent it.
                 if (!outcome.ok()) {
                   ui::showSnack(noticeContext(), server::errorText(*outcome.failure));
                   return;
                 }
                 // The reply's value is not read: the changed order reaches the panel through the
                 // refresh and its provider.
                 bumpSalesRefresh(*at);
                 ui::showSnack(noticeContext(), successText);
               }));
}

void OrderDetailPanel::printBill() {
  // No order has been drawn yet, so there is nothing to print.
  if (shown_.is_null()) return;
  // A failed print tells its own failure; the panel stays as it is.
  printSalesReceipt(receiptFolderOf(scope()), orderBillCopy(shown_), false, [](const std::string&) {});
}

void OrderDetailPanel::openOnWeb() {
  if (shown_.is_null()) return;
  // The address is built from the order's "id", not from the "uid" shown in the header.
  openSalesWebLink(noticeContext(), scope(), "/admin/order/" + orderText(member(shown_, "id")));
}

// Messages go to the host that wraps the content. Before the first build there is none, and the
// panel itself serves as the context.
Gtk::Widget& OrderDetailPanel::noticeContext() {
  if (host_) return *host_;
  return *this;
}

// Clears the selected order and nothing more; the panel does not remove itself here, so that is
// left to whatever follows the selection.
void OrderDetailPanel::close() { scope().set(salesSelectedOrderProvider, std::nullopt); }

}  // namespace qv::sales
