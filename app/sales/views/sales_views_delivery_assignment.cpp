/*
 * Lets the user hand an order to a delivery employee or to a connected carrier. Opening the dialog
 * requests the delivery options; until they arrive the body holds only the loading or failure
 * widget and the primary button is off. The body is then built from that one answer, with the
 * staff list or the carrier list shown according to selfDelivery_. Clicks store the mode, staffId_
 * or carrierId_ and ask for a refresh, which draws the marks anew from those fields. submit checks
 * the choice of the current mode and turns it into a create_shipping request.
 */
#include "app/sales/views/sales_views_delivery_assignment.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <utility>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_shipments_status.h"
#include "app/sales/views/sales_views_web_link.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_fitting_scroller.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_palette_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

// The flag is copied into the returned look, so a card keeps the state it was built with and a
// changed choice shows only once the card is built again. The colours come from the palette passed
// in at each call, not from the moment of building.
ui::PaintedBox::Look deliveryChoiceLook(bool selected) {
  return [selected](const ui::AppPalette& p) {
    return selected ? ui::BoxDecoration{p.accent.withOpacity(0.07), p.accent, 1.6, 10}
                    : ui::BoxDecoration{ui::status::clear, p.border, 1, 10};
  };
}

Gtk::Widget* deliveryIconLine(char32_t glyph, const std::string& line, const std::string& colourClass, double size) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* mark = ui::makeIcon(glyph, 16, "qv-fg-muted");
  // Top alignment keeps the icon beside the first line when a long text wraps.
  mark->set_valign(Gtk::ALIGN_START);
  row->pack_start(*mark, Gtk::PACK_SHRINK);
  auto* label = startText(line, size, 400, colourClass);
  label->set_line_wrap(true);
  row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

// Types are matched exactly, including case. An unknown type gets its first three letters in
// capitals, so "abcd" gives "ABC", and an empty one gives "?"; both use the neutral colour.
CarrierBadge carrierBadge(const std::string& type) {
  if (type == "ViettelPost") return {"VTP", ui::carrier::viettelPost};
  if (type == "Giaohangtietkiem") return {"GHTK", ui::carrier::giaohangtietkiem};
  if (type == "Giaohangnhanh") return {"GHN", ui::carrier::giaohangnhanh};
  if (type.empty()) return {"?", ui::carrier::other};
  // Glib::ustring cuts by character, where std::string would cut by byte and could split an
  // accented letter.
  const Glib::ustring letters(type);
  return {letters.substr(0, 3).uppercase(), ui::carrier::other};
}

// Joins the shipments still under way as "A1 (name), B2 (carrier)". The staff name is used when
// the shipment has a delivery_staff object, otherwise the carrier. The result is empty when no
// shipment is active, and fillBody then leaves the notice out.
std::string activeShipmentsText(const Json& options) {
  std::string joined;
  for (const Json& shipment : asMapList(member(options, "shipments"))) {
    if (!shipmentActive(jsonTextForm(member(shipment, "status")))) continue;
    const Json& staff = member(shipment, "delivery_staff");
    const std::string person = staff.is_object() ? jsonTextForm(member(staff, "name")) : jsonTextForm(member(shipment, "carrier"));
    if (!joined.empty()) joined += ", ";
    joined += jsonTextForm(member(shipment, "uid")) + " (" + person + ")";
  }
  return joined;
}

DeliveryAssignmentDialog::DeliveryAssignmentDialog(Gtk::Window* parent, Scope& scope, std::string orderId,
                                                   std::function<void(const std::string&)> told, Done done)
    : DeliveryDialogFrame(parent, scope, 620, ui::glyph::cardDelivery, translateText("Giao hàng"), std::nullopt,
                          std::move(told), std::move(done)),
      orderId_(std::move(orderId)) {
  setFootnote(translateText("Hệ thống tự tạo phiếu xuất kho cho đơn khi giao."));
  search_.set_placeholder_text(translateText("Tìm nhân viên giao hàng (tên, SĐT)…"));
  setAccessible(search_, translateText("Tìm nhân viên giao hàng (tên, SĐT)…"), AccessibleRole::textEntry);
  // Typing refreshes only the list. The rest of the body, including the entry being typed in, is
  // left alone.
  search_.signal_changed().connect([this] { refreshList(); });
  // Runs before the request, while options_ is still unset, so the dialog starts out in its
  // waiting state.
  refresh();
  load("delivery_options", Json{{"order_id", orderId_}},
       [this](const Json& answer) { options_ = answer.is_object() ? answer : Json::object(); });
}

// The text depends on the mode, so switching between staff and carrier has to refresh the button
// along with the body.
std::string DeliveryAssignmentDialog::primaryLabel() const {
  return translateText(selfDelivery_ ? "Giao cho nhân viên" : "Gửi đơn vận chuyển");
}

char32_t DeliveryAssignmentDialog::glyphOfPrimary() const { return ui::glyph::cardDelivery; }

// Only the loaded options matter here. A missing staff member or carrier doesn't disable the
// button; submit answers that with a message.
bool DeliveryAssignmentDialog::primaryEnabled() const { return options_.has_value(); }

// The builders called after the first check dereference options_ without testing it, so they must
// stay below the early return.
void DeliveryAssignmentDialog::fillBody(Gtk::Box& body) {
  if (!options_) {
    body.pack_start(*loadingOrFailure(), Gtk::PACK_SHRINK);
    return;
  }
  body.pack_start(*buildRecipient(), Gtk::PACK_SHRINK);
  // Shipments under way don't block a new one: the notice only tells the user that it will become
  // another delivery round.
  if (const std::string active = activeShipmentsText(*options_); !active.empty()) {
    auto* notice = ui::makeColouredText(
        translateText("Đơn đang có vận đơn {join} — tạo thêm sẽ thành đợt giao mới.", {{"join", active}}), 12.5, 500,
        ui::status::warning, false);
    notice->set_xalign(0);
    notice->set_line_wrap(true);
    body.pack_start(*notice, Gtk::PACK_SHRINK);
  }
  body.pack_start(*buildModeCards(), Gtk::PACK_SHRINK);
  // Only the current mode's picker is built. A choice made in the other mode stays in its own
  // field and is marked again when the user switches back.
  body.pack_start(*(selfDelivery_ ? buildStaffChoice() : buildCarrierChoice()), Gtk::PACK_SHRINK);
  body.pack_start(*noteField(translateText("Ghi chú cho người giao (giờ giao, gọi trước…)")), Gtk::PACK_SHRINK);
}

// Reads options_ directly, so it may be called only once the options have loaded.
Gtk::Widget* DeliveryAssignmentDialog::buildRecipient() {
  const Json& recipient = member(*options_, "recipient");
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 6, ui::surfaceCardLook(10),
                                                 ui::Padding{12, 10, 12, 10});
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  top->pack_start(*ui::makeIcon(ui::glyph::recipient, 16, "qv-fg-muted"), Gtk::PACK_SHRINK);
  top->pack_start(*startText(jsonTextForm(member(recipient, "name")) + "  ·  " + jsonTextForm(member(recipient, "phone")), 13.5, 600,
                             "qv-fg-text", true),
                  Gtk::PACK_EXPAND_WIDGET);
  const Decimal cod = Decimal::of(member(*options_, "cod_amount"));
  // The badge appears only for an amount above zero; an order with nothing to collect shows just
  // the name and phone.
  if (cod > Decimal()) top->pack_end(*makeTintedBadge("Thu COD " + formatVnd(cod), ui::status::warning, 12), Gtk::PACK_SHRINK);
  card->content().pack_start(*top, Gtk::PACK_SHRINK);
  const std::string address = jsonTextForm(member(recipient, "address"));
  if (!address.empty()) card->content().pack_start(*deliveryIconLine(ui::glyph::addressPin, address, "qv-fg-text", 12.5), Gtk::PACK_SHRINK);
  const Json& store = member(*options_, "store");
  // The pickup line needs both a store object and a name in it, otherwise it is left out.
  if (store.is_object() && !member(store, "name").is_null()) {
    card->content().pack_start(
        *deliveryIconLine(ui::glyph::pickupStore, translateText("Lấy hàng tại {p}", {{"p", jsonTextForm(member(store, "name"))}}),
                  "qv-fg-muted", 12.5),
        Gtk::PACK_SHRINK);
  }
  return card;
}

// Two equally wide cards act as radio buttons. Exactly one is on, because each compares its own
// flag with the single selfDelivery_ field.
Gtk::Widget* DeliveryAssignmentDialog::buildModeCards() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_homogeneous(true);
  struct Mode {
    bool self;
    char32_t glyph;
    std::string title;
    std::string subtitle;
  };
  for (const Mode& mode : {Mode{true, ui::glyph::deliveryStaff, translateText("Nhân viên tự giao"),
                                translateText("Gửi thẻ giao hàng vào chat NV")},
                           Mode{false, ui::glyph::cardDelivery, translateText("Đơn vị vận chuyển"), "Viettel Post, GHTK…"}}) {
    const bool on = mode.self == selfDelivery_;
    // Copied out for the click handler: mode refers to an element of the temporary list, which is
    // gone once the loop ends.
    const bool self = mode.self;
    auto* region = Gtk::make_managed<ui::HoverRegion>(mode.title, AccessibleRole::radioButton, [this, self] {
      selfDelivery_ = self;
      // A message asking for a staff member makes no sense in carrier mode, or the reverse, so
      // switching drops it.
      error_.reset();
      refreshSoon();
    });
    auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10, deliveryChoiceLook(on),
                                                   ui::Padding{12, 10, 12, 10});
    auto* glyph = ui::makeIcon(mode.glyph, 20, on ? "qv-fg-accent" : "qv-fg-muted");
    glyph->set_valign(Gtk::ALIGN_CENTER);
    card->content().pack_start(*glyph, Gtk::PACK_SHRINK);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titles->pack_start(*startText(mode.title, 13.5, 600, on ? "qv-fg-accent" : "qv-fg-text", true), Gtk::PACK_SHRINK);
    titles->pack_start(*startText(mode.subtitle, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
    card->content().pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
    auto* mark = ui::makeIcon(on ? ui::glyph::radioOn : ui::glyph::radioOff, 18, on ? "qv-fg-accent" : "qv-fg-border");
    mark->set_valign(Gtk::ALIGN_CENTER);
    card->content().pack_start(*mark, Gtk::PACK_SHRINK);
    region->add(*card);
    row->pack_start(*region, Gtk::PACK_EXPAND_WIDGET);
  }
  return row;
}

Gtk::Widget* DeliveryAssignmentDialog::buildStaffChoice() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // The entry is a member of the dialog, not a widget made here, so the typed filter survives when
  // the column around it is rebuilt.
  column->pack_start(search_, Gtk::PACK_SHRINK);
  auto* list = listBox();
  // The staff scroll within their own band, so the note below stays in reach.
  auto* scroller = Gtk::make_managed<ui::FittingScroller>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_max_content_height(290);
  scroller->add(*list);
  column->pack_start(*scroller, Gtk::PACK_SHRINK);
  return column;
}

// Fills the list with the staff that match the search text. The filter doesn't touch staffId_, so
// a chosen person hidden by the search stays chosen and is marked again when the search shows
// them.
void DeliveryAssignmentDialog::fillList(Gtk::Box& box) {
  // The search entry is connected before the options arrive, so a refresh of the list may come
  // with nothing to show yet.
  if (!options_) return;
  Gtk::Box* list = &box;
  const std::vector<Json> staff = asMapList(member(*options_, "staff"));
  const std::vector<Json> shown = filterDeliveryStaff(staff, search_.get_text());
  for (const Json& person : shown) {
    const std::string id = jsonTextForm(member(person, "id"));
    // staffId_ is optional and an unset one equals no id, so no row is marked before the first
    // choice. The id is captured by value because the handler outlives this pass of the loop.
    list->pack_start(*Gtk::make_managed<DeliveryStaffRow>(person, staffId_ == id, false,
                                                          [this, id] {
                                                            staffId_ = id;
                                                            error_.reset();
                                                            refreshSoon();
                                                          }),
                     Gtk::PACK_SHRINK);
  }
  // Two cases end up here: no delivery staff exist at all, where the note says to create an
  // account on the web, or the search matched none of them.
  if (shown.empty()) {
    list->pack_start(*emptyListNote(translateText(staff.empty()
                                                ? "Chưa có tài khoản loại \"NV giao hàng\" — tạo trên web (Nhân sự)."
                                                : "Không tìm thấy nhân viên phù hợp")), Gtk::PACK_SHRINK);
  }
}

// Builds one row per carrier, or a single panel with a link to the web page when none is
// connected. The push_here flag decides whether a carrier can be chosen in this dialog or only be
// opened on the web.
Gtk::Widget* DeliveryAssignmentDialog::buildCarrierChoice() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  Scope* at = scope_;
  const std::vector<Json> carriers = asMapList(member(*options_, "carriers"));
  if (carriers.empty()) {
    auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(10),
                                                    ui::Padding{16, 16, 16, 16});
    panel->content().pack_start(*ui::makeIcon(ui::glyph::cardDelivery, 26, "qv-fg-muted"), Gtk::PACK_SHRINK);
    auto* words = ui::makeText(translateText("Chưa kết nối đơn vị vận chuyển nào (Viettel Post, GHTK…)."), 12.5, 400,
                               "qv-fg-muted");
    words->set_line_wrap(true);
    words->set_justify(Gtk::JUSTIFY_CENTER);
    panel->content().pack_start(*words, Gtk::PACK_SHRINK);
    auto* connect = ui::buildCompactActionButton(
        translateText("Kết nối trên web"), [this, at] { openSalesWebLink(*this, *at, "/admin/delivery/"); }, false,
        ui::glyph::openOnWeb);
    connect->set_halign(Gtk::ALIGN_CENTER);
    panel->content().pack_start(*connect, Gtk::PACK_SHRINK);
    column->pack_start(*panel, Gtk::PACK_SHRINK);
    return column;
  }
  for (const Json& carrier : carriers) {
    const bool here = isTrue(member(carrier, "push_here"));
    const std::string id = jsonTextForm(member(carrier, "id"));
    // Testing here first means that a carrier without push_here can't look selected, whatever
    // carrierId_ holds.
    const bool on = here && carrierId_ == id;
    const std::string label = jsonTextForm(member(carrier, "label"));
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::radioButton, [this, here, id] {
      // The whole row is a click region even for carriers handled on the web, so the click is
      // ignored for those; their row has its own web button.
      if (!here) return;
      carrierId_ = id;
      refreshSoon();
    });
    auto* row = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10, deliveryChoiceLook(on),
                                                  ui::Padding{10, 8, 10, 8});
    const CarrierBadge badge = carrierBadge(jsonTextForm(member(carrier, "type")));
    auto* tile = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [colour = badge.colour](const ui::AppPalette&) { return ui::BoxDecoration{colour, ui::status::clear, 0, 8}; },
        ui::Padding{0, 0, 0, 0});
    tile->set_size_request(40, 40);
    auto* shortName = ui::makeColouredText(badge.shortName, 11.5, 800, ui::status::white, false);
    shortName->set_halign(Gtk::ALIGN_CENTER);
    tile->content().set_halign(Gtk::ALIGN_CENTER);
    tile->content().pack_start(*shortName, Gtk::PACK_EXPAND_WIDGET);
    tile->set_valign(Gtk::ALIGN_CENTER);
    tile->set_halign(Gtk::ALIGN_START);
    row->content().pack_start(*tile, Gtk::PACK_SHRINK);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titles->set_valign(Gtk::ALIGN_CENTER);
    titles->pack_start(*startText(label, 13.5, 600, "qv-fg-text", true), Gtk::PACK_SHRINK);
    titles->pack_start(*startText(here ? "Tài khoản " + jsonTextForm(member(carrier, "account"))
                                       : translateText("Đẩy đơn ở trang Giao hàng (web)"),
                                  11.5, 400, "qv-fg-muted", true),
                       Gtk::PACK_SHRINK);
    row->content().pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
    // The right edge shows what can be done with the row: a selection mark where the order can be
    // pushed from here, a web button otherwise.
    if (here) {
      auto* mark = ui::makeIcon(on ? ui::glyph::deliveredMark : ui::glyph::radioOff, 20,
                                on ? "qv-fg-accent" : "qv-fg-border");
      mark->set_valign(Gtk::ALIGN_CENTER);
      row->content().pack_start(*mark, Gtk::PACK_SHRINK);
    } else {
      auto* web = ui::buildCompactActionButton(
          translateText("Mở web"), [this, at] { openSalesWebLink(*this, *at, "/admin/delivery/"); }, false);
      web->set_valign(Gtk::ALIGN_CENTER);
      row->content().pack_start(*web, Gtk::PACK_SHRINK);
    }
    region->add(*row);
    column->pack_start(*region, Gtk::PACK_SHRINK);
  }
  return column;
}

// Only the current mode's choice counts: with a staff member chosen and the mode then switched to
// carrier, the carrier is still required. A missing choice sets error_, refreshes and returns with
// nothing sent. The ids are set by rows built from options_, so getting past both checks also
// means that the options were loaded.
void DeliveryAssignmentDialog::submit() {
  if (selfDelivery_ && !staffId_) {
    error_ = translateText("Chọn nhân viên giao hàng");
    refresh();
    return;
  }
  if (!selfDelivery_ && !carrierId_) {
    error_ = translateText("Chọn đơn vị vận chuyển");
    refresh();
    return;
  }
  Json parameters = Json::object();
  parameters["order_id"] = orderId_;
  // Both modes share this field: the literal "self" marks delivery by own staff, anything else is
  // the id of the chosen carrier. staff_id goes along only in the first case, so an earlier staff
  // choice isn't sent with a carrier order.
  parameters["logistic_user_id"] = selfDelivery_ ? std::string("self") : *carrierId_;
  if (selfDelivery_) parameters["staff_id"] = *staffId_;
  parameters["note"] = noteText();
  const Json& store = member(*options_, "store");
  // The id is passed on as the JSON value it came as, not as text. Without a store or its id, the
  // field is absent from the request rather than null.
  if (store.is_object() && !member(store, "id").is_null()) parameters["store_id"] = member(store, "id");
  send("create_shipping", std::move(parameters), [](const Json& answer) {
    const Json& message = member(answer, "message");
    // The server's own message is preferred; the fixed text stands in when the answer has none.
    return message.is_null() ? std::string("Đã tạo vận đơn") : jsonTextForm(message);
  });
}

void showDeliveryAssignmentDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done) {
  // The cast gives null when the widget isn't inside a window, so the dialog may be created
  // without a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  // The dialog can outlast the widget it was opened from, and the lambda holds a plain reference
  // to that widget; whileAlive ties the call to its lifetime.
  auto told = whileAlive(from, [&from](const std::string& message) { ui::showSnack(from, message); });
  auto* dialog = new DeliveryAssignmentDialog(parent, scope, jsonTextForm(member(order, "id")), told,
                                              [done = std::move(done)](bool made) {
                                                // The caller's callback runs only when a shipment
                                                // was made, so closing the dialog without one
                                                // triggers nothing. An empty callback is allowed.
                                                if (made && done) done();
                                              });
  dialog->show_all();
  dialog->present();
}

}  // namespace qv::sales
