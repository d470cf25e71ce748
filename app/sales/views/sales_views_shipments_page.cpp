/*
 * Lists deliveries under status, search and own-deliveries filters and lets staff move them on or
 * assign them. The filters live in holders: a chip, the search field or the toggle writes one,
 * shipmentsProvider sees the change and asks the server again, and the page and its body redraw
 * from the ShipmentsLoad it emits. The page takes the chip numbers from the answer, the body takes
 * the cards. A card reports taps through the Actions the body gives it, and a successful status
 * change ends in a refresh, so cards show what the server says and are not altered in place.
 */
#include "app/sales/views/sales_views_shipments_page.h"

#include <glibmm/markup.h>
#include <gtkmm/grid.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/separatormenuitem.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_delivery_staff.h"
#include "app/sales/views/sales_views_shipments_status.h"
#include "app/sales/views/sales_views_web_link.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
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

// The width in pixels that one grid column is counted with: two columns from 680, three from 1020,
// four from 1360. The gap between the cards is not part of that count.
constexpr int kShipmentTile = 340;
constexpr int kShipmentGap = 12;
// The sales lists wait this long after the last key before they ask the server.
constexpr std::int64_t kShipmentSearchPauseMs = 280;

struct ShipmentStatusLook {
  std::string label;
  std::optional<ui::AppColor> colour;  // none: the muted colour
};

// A code from the status table gets its translated label and its colour. Any other code shows the
// server's own status_name without a colour, so a status this program does not know still has a
// name on the card.
ShipmentStatusLook shipmentStatusLook(const Json& shipment) {
  if (const ShipmentStatus* known = shipmentStatusOf(jsonTextForm(member(shipment, "status")))) {
    return {translateText(known->label), known->colour};
  }
  return {jsonTextForm(member(shipment, "status_name")), std::nullopt};
}

std::string shipmentShortTime(const Json& value) {
  // The cut below goes by bytes, which fits because the format is plain ASCII: 16 characters
  // become 11. An empty text, or one of five bytes or less, passes unchanged.
  std::string written = formatDateTimeOrEmpty(value);
  // "HH:mm dd/MM/yyyy" less the year.
  if (written.size() > 5) written.resize(written.size() - 5);
  return written;
}

// With lines at 1 the label stays on one line. A higher number lets it wrap up to that many lines
// and ends a longer text with an ellipsis; GTK heeds set_lines only when wrapping and an ellipsis
// mode are both on, so the three calls belong together.
Gtk::Widget* shipmentGlyphText(char32_t glyph, const std::string& line, const std::string& colourClass, int lines = 1) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* mark = ui::makeIcon(glyph, 15, "qv-fg-muted");
  // Held at the top, so the glyph stays beside the first line when the label wraps.
  mark->set_valign(Gtk::ALIGN_START);
  row->pack_start(*mark, Gtk::PACK_SHRINK);
  auto* label = startText(line, 12.5, 400, colourClass, lines == 1);
  if (lines > 1) {
    label->set_line_wrap(true);
    label->set_lines(lines);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

// A filter that is off leaves its key out, so "mine" is never sent as false and "status" never as
// an empty text. Status "delivered" with no search and mineOnly on gives status, mine and
// per_page; with no filter, per_page stands alone.
Json shipmentsParameters(const std::string& status, const std::string& search, bool mineOnly) {
  Json parameters = Json::object();
  if (!status.empty()) parameters["status"] = status;
  if (!search.empty()) parameters["q"] = search;
  if (mineOnly) parameters["mine"] = true;
  // No page number goes with it, so the body shows what this one answer holds.
  parameters["per_page"] = 60;
  return parameters;
}

// Gives the chips their numbers, with "" as the key of the "all" chip. That key and each code of
// the status table get an entry even when the answer has no counts; ShipmentsPage::build depends
// on this, since it reads them with at(), which throws on a missing key.
std::map<std::string, long long> shipmentCounts(const Json& answer) {
  std::map<std::string, long long> counts;
  const Json& given = member(answer, "counts");
  Decimal total;
  // Sums each value the server gave, including codes the table does not list, so the total can be
  // more than the other chips together. Counts of 3, 5 and 2 make 10.
  if (given.is_object()) {
    for (const auto& [code, value] : given.items()) total += Decimal::of(value);
  }
  // units() is the value times kScale. floor drops a fraction, and the division brings the units
  // back to a plain count.
  counts[""] = total.floor().units() / Decimal::kScale;
  for (const ShipmentStatus& status : shipmentStatusTable()) {
    counts[status.code] = Decimal::of(member(given, status.code)).floor().units() / Decimal::kScale;
  }
  return counts;
}

// A tap on the selected chip takes the filter off again. With "delivered" current, tapping
// "delivered" gives "" and tapping "returned" gives "returned". The "all" chip has the code "" and
// clears the filter whatever was selected.
std::string nextShipmentFilter(const std::string& current, const std::string& tapped) {
  if (tapped == current && !tapped.empty()) return "";
  return tapped;
}

// Whole-number division held within 1 to 4: 339 px gives 0 and becomes 1, 1020 gives 3, 2000 gives
// 5 and becomes 4. The loop in ShipmentsBody::build comes to the same number, so the two have to
// change together.
int shipmentGridColumns(int width) { return std::clamp(width / kShipmentTile, 1, 4); }

// Before the summary has arrived the answer is no, so the ways to assign someone appear only once
// the permission is known.
bool canEditDelivery(const std::optional<Json>& summary) {
  return summary && isTrue(member(member(*summary, "perms"), "edit_delivery"));
}

// Runs again when a watched holder changes, and with a client each run sends one request with the
// filters of that moment. The run itself returns at once with a load marked as loading; the result
// comes later through emit as a new value.
const Holder<ShipmentsLoad> shipmentsProvider{
    "shipmentsProvider",
    [](Ref& ref) {
      ref.watch(salesRefreshProvider);
      const std::string search = ref.watch(shipmentSearchProvider);
      auto client = ref.watch(session::apiClientProvider);
      const std::string status = ref.watch(shipmentStatusFilterProvider);
      const bool mine = ref.watch(shipmentMineOnlyProvider);
      // Starting from the previous load keeps the earlier answer on screen while the next one is
      // on its way. The first run has no previous load and starts empty, which the body shows as a
      // spinner.
      ShipmentsLoad load = ref.previous<ShipmentsLoad>().value_or(ShipmentsLoad{});
      load.loading = true;
      // Without a client nothing is sent and the load stays marked as loading. The client's holder
      // is watched, so a client that turns up later runs this again.
      if (!client) return load;
      auto emit = ref.emitter<ShipmentsLoad>();
      client->call(kSalesModulePath, "shipments", shipmentsParameters(status, search, mine),
                   [emit, load](server::Outcome outcome) {
                     // A fresh load and not the captured one: a good answer leaves no old error
                     // behind and a failure leaves no old answer, so the body has one of the two
                     // to show.
                     ShipmentsLoad done;
                     done.loading = false;
                     if (outcome.ok()) {
                       // An answer that is not an object counts as an empty one and leads to the
                       // notice for no shipments, not to an error.
                       done.answer = outcome.value.is_object() ? outcome.value : Json::object();
                     } else {
                       done.error = server::errorText(*outcome.failure);
                     }
                     emit(std::move(done));
                   });
      return load;
    },
    WhenUnheard::stop};

// Asks the server for the change and tells the outcome in a snack. Whether the step is allowed is
// not checked here: the card offers targets from shipmentNextStepTable and shipmentTransitions
// only. On failure the error text is shown and nothing is reloaded.
void changeShipmentStatus(Gtk::Widget& from, Scope& scope, const Json& shipment, const std::string& status) {
  Scope* at = &scope;
  // The answer may come after the widget is gone; whileAlive ties the message to the widget's
  // life, so from is not used after that.
  auto tell = whileAlive(from, [&from](const std::string& message) { ui::showSnack(from, message); });
  const ShipmentStatus* known = shipmentStatusOf(status);
  // Put together before the call, so the callback needs neither the shipment nor the table. A code
  // outside the table is told as it stands.
  const std::string said = jsonTextForm(member(shipment, "uid")) + ": " + (known ? translateText(known->label) : status);
  callSalesApi(scope, "shipment_status", Json{{"shipment_id", member(shipment, "id")}, {"status", status}},
               [at, tell, said](server::Outcome outcome) mutable {
                 if (!outcome.ok()) {
                   tell(server::errorText(*outcome.failure));
                   return;
                 }
                 bumpSalesRefresh(*at);
                 tell(said);
               });
}

// Makes the parts first and then arranges them in one of two ways: a framed card for the grid, or
// a row for the list. phone matters only for the row. Nothing here is updated later; a changed
// shipment is shown by a new card. The shipment and the actions are kept because the menu is built
// from them when it is opened.
ShipmentCard::ShipmentCard(const Json& shipment, bool grid, bool canEdit, bool phone, Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), shipment_(shipment), canEdit_(canEdit), actions_(std::move(actions)) {
  const ShipmentStatusLook look = shipmentStatusLook(shipment);
  const std::string code = jsonTextForm(member(shipment, "status"));
  setAccessible(*this, jsonTextForm(member(shipment, "uid")), AccessibleRole::listItem);

  // Title row: bar, code, status, COD.
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* bar = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour = look.colour](const ui::AppPalette& p) {
        return ui::BoxDecoration{colour.value_or(p.muted), ui::status::clear, 0, 2};
      });
  bar->set_size_request(4, 18);
  bar->set_valign(Gtk::ALIGN_CENTER);
  title->pack_start(*bar, Gtk::PACK_SHRINK);
  title->pack_start(*startText(jsonTextForm(member(shipment, "uid")), 14, 700, "qv-fg-text", true), Gtk::PACK_SHRINK);
  // A status without a colour gets plain muted words in place of a pill, in keeping with its muted
  // bar.
  if (look.colour) {
    title->pack_start(*ui::buildStatusPill(look.label, *look.colour), Gtk::PACK_SHRINK);
  } else {
    title->pack_start(*startText(look.label, 12, 500, "qv-fg-muted"), Gtk::PACK_SHRINK);
  }
  const Decimal cod = Decimal::of(member(shipment, "cod_amount"));
  // An amount of zero or below leaves the chip out.
  if (cod > Decimal()) {
    auto* chip = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::waiting.withOpacity(0.12), ui::status::clear, 0, 6}; },
        ui::Padding{6, 2, 6, 2});
    auto* amount = ui::makeColouredText("COD " + formatVnd(cod), 11.5, 700, ui::shipmentState::codInk, false);
    amount->set_line_wrap(false);
    chip->content().pack_start(*amount, Gtk::PACK_SHRINK);
    chip->set_valign(Gtk::ALIGN_CENTER);
    title->pack_end(*chip, Gtk::PACK_SHRINK);
  }

  // Collected first and joined after, so the dot stands only between two parts that exist. With
  // neither an order nor a time metaLine stays empty, and both layouts then leave its label out.
  std::vector<std::string> meta;
  const std::string order = jsonTextForm(member(member(shipment, "order"), "uid"));
  if (!order.empty()) meta.push_back("Đơn " + order);
  if (const std::string at = shipmentShortTime(member(shipment, "created_at")); !at.empty()) meta.push_back(at);
  std::string metaLine;
  for (const std::string& part : meta) metaLine += (metaLine.empty() ? "" : " · ") + part;

  auto* people = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // Name and phone are joined by a dot, and one alone stands without it. With neither, the line
  // reads "Khách lẻ" and is never blank.
  std::string who;
  const std::string name = trimmedText(jsonTextForm(member(shipment, "recipient_name")));
  const std::string phoneText = jsonTextForm(member(shipment, "recipient_phone"));
  if (!name.empty()) who = name;
  if (!phoneText.empty()) who += (who.empty() ? "" : " · ") + phoneText;
  if (who.empty()) who = translateText("Khách lẻ");
  people->pack_start(*shipmentGlyphText(ui::glyph::recipient, who, "qv-fg-text"), Gtk::PACK_SHRINK);
  const std::string address = trimmedText(jsonTextForm(member(shipment, "address")));
  // A lone "." is treated like an empty address, so no pin is drawn beside a mere dot.
  if (!address.empty() && address != ".") {
    people->pack_start(*shipmentGlyphText(ui::glyph::addressPin, address, "qv-fg-muted", 4), Gtk::PACK_SHRINK);
  }

  // Who delivers it.
  Gtk::Widget* assignee = nullptr;
  const Json& staff = member(shipment, "delivery_staff");
  const std::string carrier = jsonTextForm(member(shipment, "carrier"));
  // One of three is made, in this order: the delivery person, the outside carrier, or the notice
  // that nobody is assigned. A person wins when both are given. The carrier "self" does not count
  // as one, so a self-delivered shipment without staff shows the notice.
  if (staff.is_object()) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    const std::string staffName = jsonTextForm(member(staff, "name"));
    row->pack_start(*Gtk::make_managed<ui::UserAvatar>(staffName, std::nullopt, std::nullopt, 22), Gtk::PACK_SHRINK);
    row->pack_start(*startText(staffName, 12.5, 500, "qv-fg-text", true), Gtk::PACK_SHRINK);
    assignee = row;
  } else if (!carrier.empty() && carrier != "self") {
    assignee = shipmentGlyphText(ui::glyph::cardDelivery, Glib::ustring(carrier).uppercase(), "qv-fg-text");
  } else {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*ui::makeColouredIcon(ui::glyph::warning, 15, ui::status::waiting), Gtk::PACK_SHRINK);
    const std::string unassigned = translateText("Chưa phân công");
    // With the permission the words are a link that starts the assignment; without it the same
    // words are plain text in the waiting colour.
    if (canEdit) {
      auto* region = Gtk::make_managed<ui::HoverRegion>(unassigned, AccessibleRole::link, [this] {
        if (actions_.onAssign) actions_.onAssign();
      });
      region->add(*startText(unassigned, 12.5, 600, "qv-fg-accent"));
      row->pack_start(*region, Gtk::PACK_SHRINK);
    } else {
      row->pack_start(*ui::makeColouredText(unassigned, 12.5, 600, ui::status::waiting), Gtk::PACK_SHRINK);
    }
    assignee = row;
  }

  Gtk::Widget* step = nullptr;
  // A status without an entry in this table has no next step, and the card then gets no button.
  // The button wears the colour of the status it leads to, not of the current one, and neutral
  // when the target is not in the status table.
  if (const ShipmentNextStep* next = shipmentNextStepTable(code)) {
    const ShipmentStatus* target = shipmentStatusOf(next->next);
    const ui::AppColor colour = target ? target->colour : ui::status::neutral;
    const std::string label = translateText(next->label);
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inside->pack_start(*ui::makeColouredIcon(next->glyph, 15, colour), Gtk::PACK_SHRINK);
    auto* words = ui::makeColouredText(label, 12.5, 600, colour, false);
    words->set_line_wrap(false);
    inside->pack_start(*words, Gtk::PACK_SHRINK);
    button->add(*inside);
    button->get_style_context()->add_class("qv-compact-action");
    button->get_style_context()->add_class("qv-outlined");
    setAccessible(*button, label, AccessibleRole::pushButton);
    button->set_valign(Gtk::ALIGN_CENTER);
    const std::string to = next->next;
    button->signal_clicked().connect([this, to] {
      // An action may be left empty by whoever makes the card; the tap then does nothing.
      if (actions_.onStatus) actions_.onStatus(to);
    });
    step = button;
  }

  auto* menu = ui::makeIconButton(ui::glyph::actionsMenu, 18, translateText("Thao tác"));
  menu->set_valign(Gtk::ALIGN_CENTER);
  menu->signal_clicked().connect([this, menu] { openMenu(*menu); });

  if (grid) {
    auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(12),
                                                   ui::Padding{14, 12, 12, 12});
    // Children packed from the end run inwards, so when there is a COD chip, packed earlier, the
    // menu button stands to its left.
    title->pack_end(*menu, Gtk::PACK_SHRINK);
    card->content().pack_start(*title, Gtk::PACK_SHRINK);
    if (!metaLine.empty()) card->content().pack_start(*startText(metaLine, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
    card->content().pack_start(*people, Gtk::PACK_SHRINK);
    auto* divider = Gtk::make_managed<Gtk::Box>();
    divider->get_style_context()->add_class("qv-divider");
    divider->set_size_request(-1, 1);
    card->content().pack_start(*divider, Gtk::PACK_SHRINK);
    auto* foot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    foot->pack_start(*assignee, Gtk::PACK_EXPAND_WIDGET);
    // Packed from the end, so the button keeps to the right while the assignee takes the remaining
    // width.
    if (step) foot->pack_end(*step, Gtk::PACK_SHRINK);
    card->content().pack_start(*foot, Gtk::PACK_SHRINK);
    pack_start(*card, Gtk::PACK_EXPAND_WIDGET);
    return;
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  row->set_margin_start(14);
  row->set_margin_end(8);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  head->pack_start(*title, Gtk::PACK_SHRINK);
  if (!metaLine.empty()) head->pack_start(*startText(metaLine, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  // The shared minimum of 260 px lets the people column begin at the same place from row to row
  // while the heads fit in it. On a phone -1 asks for no minimum, and the head shares the spare
  // width.
  head->set_size_request(phone ? -1 : 260, -1);
  row->pack_start(*head, phone ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  people->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*people, Gtk::PACK_EXPAND_WIDGET);
  if (!phone) {
    assignee->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*assignee, Gtk::PACK_SHRINK);
    if (step) row->pack_start(*step, Gtk::PACK_SHRINK);
  } else {
    // Left out on a phone: never parented, so deleted here.
    delete assignee;
    // step may be null here, which delete accepts.
    delete step;
  }
  row->pack_end(*menu, Gtk::PACK_SHRINK);
  pack_start(*row, Gtk::PACK_EXPAND_WIDGET);
}

// Decides the entries as plain data, without a widget, and openMenu draws them. An open shipment
// gives a heading, its allowed targets, then a divider with assigning and the order link where
// they apply. A closed one with an order gives three entries: note, divider, link. Without an
// order the note stands alone, even for someone who may assign.
std::vector<ShipmentMenuItem> shipmentMenuItems(const Json& shipment, bool canEdit, bool hasOrder) {
  using Kind = ShipmentMenuItem::Kind;
  const std::string code = jsonTextForm(member(shipment, "status"));
  const bool closed = shipmentClosed(code);
  std::vector<ShipmentMenuItem> items;
  if (closed) {
    // "delivered" has its own text, which sends goods coming back to the order. The other closed
    // statuses share the general one.
    items.push_back({Kind::note,
                     translateText(code == "delivered"
                                       ? "Đã giao xong — vận đơn kết thúc. Khách trả hàng: xử lý trên đơn hàng (hoàn kho / hoàn tiền)."
                                       : "Vận đơn đã kết thúc, không đổi trạng thái được nữa."),
                     ""});
  } else {
    items.push_back({Kind::note, translateText("CHUYỂN TRẠNG THÁI"), ""});
    for (const std::string& target : shipmentTransitions(code)) {
      // Targets other than "returned" take their label through this pointer, so each of them has
      // to be listed in shipmentStatusTable. "returned" has its own wording, which tells of a
      // failed delivery going back to the store.
      const ShipmentStatus* status = shipmentStatusOf(target);
      items.push_back({Kind::status,
                       target == "returned" ? translateText("Giao không thành — hoàn về kho")
                                            : translateText(status->label),
                       target});
    }
  }
  // Assigning takes both the permission and a shipment that is still open. The divider is added
  // only when at least one entry will follow it.
  const bool assign = canEdit && !closed;
  if (assign || hasOrder) items.push_back({Kind::divider, "", ""});
  if (assign) {
    items.push_back({Kind::assign,
                     translateText(member(shipment, "delivery_staff").is_object() ? "Đổi NV giao…" : "Phân công NV giao…"),
                     ""});
  }
  if (hasOrder) items.push_back({Kind::openOrder, translateText("Mở đơn hàng trên web"), ""});
  return items;
}

// Makes a new menu for each opening, so it reflects the shipment and the actions the card holds
// now. Whether there is an order is read from onOpenOrder being set.
void ShipmentCard::openMenu(Gtk::Widget& anchor) {
  using Kind = ShipmentMenuItem::Kind;
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const ShipmentMenuItem& item : shipmentMenuItems(shipment_, canEdit_, static_cast<bool>(actions_.onOpenOrder))) {
    if (item.kind == Kind::divider) {
      menu->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
      continue;
    }
    // The plain dot is what stays if the status is not in the table; otherwise the markup below
    // takes the place of this text.
    auto* entry = Gtk::make_managed<Gtk::MenuItem>(item.kind == Kind::status ? "● " + item.label : item.label);
    // A note is there to be read: being insensitive, it cannot be activated.
    entry->set_sensitive(item.kind != Kind::note);
    if (auto* label = dynamic_cast<Gtk::Label*>(entry->get_child()); label && item.kind == Kind::status) {
      if (const ShipmentStatus* status = shipmentStatusOf(item.status)) {
        // The dot in the target's colour, the label in the menu's own.
        Glib::ustring markup = "<span foreground=\"" + status->colour.hex() + "\">●</span> " +
                               Glib::Markup::escape_text(item.label);
        // set_markup parses what it gets, so the label was escaped above; a "&" or "<" in a
        // translation would otherwise spoil the entry.
        label->set_markup(markup);
      }
    }
    if (item.kind == Kind::note) {
      if (auto* label = dynamic_cast<Gtk::Label*>(entry->get_child())) {
        label->set_line_wrap(true);
        // Together with the wrapping this breaks the long closing note at about 44 characters,
        // where it would otherwise stretch the menu to one very wide line.
        label->set_max_width_chars(44);
      }
    }
    // item refers into the list that lives only as long as this loop, while the handler runs
    // later, so it needs a copy.
    const ShipmentMenuItem chosen = item;
    // The card may be rebuilt while its menu is open: the menu keeps its own copy of the actions.
    entry->signal_activate().connect([actions = actions_, chosen] {
      if (chosen.kind == Kind::status && actions.onStatus) actions.onStatus(chosen.status);
      if (chosen.kind == Kind::assign && actions.onAssign) actions.onAssign();
      if (chosen.kind == Kind::openOrder && actions.onOpenOrder) actions.onOpenOrder();
    });
    menu->append(*entry);
  }
  menu->set_name("shipment-menu");
  menu->attach_to_widget(anchor);
  // GTK closes a menu before it activates the chosen entry. Destroying the menu right here would
  // take the entry away before its action ran, hence the later destruction.
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  menu->show_all();
  // The menu's top right corner meets the anchor's bottom right one, so it opens down and to the
  // left of a button that stands at the right edge.
  menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

namespace {

// A status chip: dot, label and count, tinted with its colour while selected.
Gtk::Widget* shipmentStatusChip(const std::string& label, std::optional<ui::AppColor> colour, long long count, bool selected,
                        std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, std::move(onTap));
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [colour, selected](const ui::AppPalette& p) {
        // No colour marks the "all" chip, whose box and dot use the accent.
        const ui::AppColor tone = colour.value_or(p.accent);
        // Both states have a border of 1, so a chip does not change its size when it is selected.
        return selected ? ui::BoxDecoration{tone.withOpacity(0.10), tone, 1, 16}
                        : ui::BoxDecoration{p.surface, p.border, 1, 16};
      },
      ui::Padding{12, 6, 8, 6});
  auto* dot = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette& p) { return ui::BoxDecoration{colour.value_or(p.accent), ui::status::clear, 0, 4}; });
  dot->set_size_request(8, 8);
  dot->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*dot, Gtk::PACK_SHRINK);
  auto* name = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette&) {
    return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 0};
  });
  Gtk::Label* words = nullptr;
  Gtk::Label* number = nullptr;
  if (selected) {
    // Drawn in the chip's colour, which the palette does not hold as a class.
    words = ui::makeColouredText(label, 12.5, 600, colour.value_or(ui::status::neutral), false);
    number = ui::makeColouredText(std::to_string(count), 11, 700, colour.value_or(ui::status::neutral), false);
  } else {
    words = ui::makeText(label, 12.5, 500, "qv-fg-muted");
    number = ui::makeText(std::to_string(count), 11, 700, "qv-fg-muted");
  }
  words->set_line_wrap(false);
  number->set_line_wrap(false);
  name->content().pack_start(*words, Gtk::PACK_SHRINK);
  chip->content().pack_start(*name, Gtk::PACK_SHRINK);
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour, selected](const ui::AppPalette& p) {
        const ui::AppColor tone = selected ? colour.value_or(p.accent) : p.muted;
        return ui::BoxDecoration{tone.withOpacity(0.14), ui::status::clear, 0, 8};
      },
      ui::Padding{6, 0, 6, 0});
  badge->content().pack_start(*number, Gtk::PACK_SHRINK);
  badge->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*badge, Gtk::PACK_SHRINK);
  region->add(*chip);
  // Replaces the plain label given above, so the count is read out along with the name.
  setAccessible(*region, label + " " + std::to_string(count), AccessibleRole::toggleButton);
  return region;
}

// The list or grid of the answer, laid out by the body's own width.
class ShipmentsBody : public View {
 protected:
  // Shows one of four things: a spinner before the first result, the error, the notice for an
  // empty list, or the cards. During a reload the earlier answer is still in the load, so the
  // cards stay where they are.
  Gtk::Widget* build() override {
    const ShipmentsLoad load = watch(shipmentsProvider);
    const bool grid = watch(shipmentGridViewProvider);
    const bool canEdit = canEditDelivery(watch(salesSummaryProvider));
    if (!load.answer && !load.error) {
      auto* ring = Gtk::make_managed<Gtk::Spinner>();
      ring->set_size_request(28, 28);
      ring->start();
      ring->set_halign(Gtk::ALIGN_CENTER);
      ring->set_valign(Gtk::ALIGN_CENTER);
      return ring;
    }
    if (load.error && !load.loading) {
      return centred(Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được vận đơn"),
                                                           *load.error));
    }
    const std::vector<Json> shipments = asMapList(member(load.answer.value_or(Json::object()), "shipments"));
    if (shipments.empty()) {
      return centred(Gtk::make_managed<ui::EmptyStateView>(ui::glyph::cardDelivery, translateText("Không có vận đơn"),
                                                           translateText("Không có vận đơn khớp bộ lọc.")));
    }
    int columns = 1;
    // Ends at the largest number of tiles that fit: 1100 px passes 680 and 1020 but not 1360,
    // which makes 3 columns.
    for (int c = 2; c <= 4; ++c) {
      if (widthAtLeast(c * kShipmentTile)) columns = c;
    }
    const bool phone = ui::isPhoneLayout(*this);
    std::vector<Gtk::Widget*> cards;
    for (const Json& shipment : shipments) cards.push_back(card(shipment, grid, canEdit, phone));
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The cards' own width never widens the body: the columns follow the width it is given.
    scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    if (grid) {
      auto* table = Gtk::make_managed<Gtk::Grid>();
      table->set_column_spacing(kShipmentGap);
      table->set_row_spacing(kShipmentGap);
      table->set_column_homogeneous(true);
      table->set_name("shipments-grid");
      for (std::size_t i = 0; i < cards.size(); ++i) {
        // Counts along the row first: with 3 columns the card at index 7 lands in column 1 of row
        // 2.
        table->attach(*cards[i], static_cast<int>(i) % columns, static_cast<int>(i) / columns);
      }
      // A last row that is not full keeps its cards at the column width.
      for (std::size_t i = cards.size(); i < static_cast<std::size_t>(columns); ++i) {
        // Runs only when there are fewer cards than columns: 2 cards in 4 columns get empty boxes
        // in columns 2 and 3 of the first row. The grid shares its width among the columns that
        // hold something, so without them the two cards would each take half of it.
        table->attach(*Gtk::make_managed<Gtk::Box>(), static_cast<int>(i), 0);
      }
      // Held at the top, so a few cards keep their own height and do not stretch down the body.
      table->set_valign(Gtk::ALIGN_START);
      scroller->add(*table);
    } else {
      auto* rows = ui::buildRowsCard(cards, 0, 12);
      rows->set_valign(Gtk::ALIGN_START);
      scroller->add(*rows);
    }
    return scroller;
  }

 private:
  static Gtk::Widget* centred(Gtk::Widget* notice) {
    notice->set_halign(Gtk::ALIGN_CENTER);
    notice->set_valign(Gtk::ALIGN_CENTER);
    return notice;
  }
  // Ties a card's actions to this body. The handlers take the shipment by value, because the list
  // it comes from is local to build and gone by the time of a tap.
  Gtk::Widget* card(const Json& shipment, bool grid, bool canEdit, bool phone) {
    Scope* at = &scope();
    ShipmentCard::Actions actions;
    actions.onStatus = [this, at, shipment](const std::string& status) { changeShipmentStatus(*this, *at, shipment, status); };
    actions.onAssign = [this, at, shipment] { showShipmentStaffDialog(*this, *at, shipment, {}); };
    const Json& orderId = member(member(shipment, "order"), "id");
    // Without an order id onOpenOrder stays empty, and the card's menu then leaves the link out.
    if (!orderId.is_null()) {
      const std::string path = "/admin/order/" + jsonTextForm(orderId);
      actions.onOpenOrder = [this, at, path] { openSalesWebLink(*this, *at, path); };
    }
    return Gtk::make_managed<ShipmentCard>(shipment, grid, canEdit, phone, std::move(actions));
  }
};

}  // namespace

// Watches the load and the filters, so the header, chips and tools are made anew at each change.
// The search field and the body are kept by key instead: a new field with every answer would lose
// the cursor and the words not yet sent.
Gtk::Widget* ShipmentsPage::build() {
  Scope* at = &scope();
  const ShipmentsLoad load = watch(shipmentsProvider);
  const std::string filter = watch(shipmentStatusFilterProvider);
  const bool mine = watch(shipmentMineOnlyProvider);
  const bool grid = watch(shipmentGridViewProvider);
  const bool phone = !widthAtLeast(600);

  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  page->set_margin_start(20);
  page->set_margin_end(20);
  page->set_margin_top(16);
  page->set_margin_bottom(12);
  setAccessible(*page, translateText("Giao vận"), AccessibleRole::panel);

  auto* webButton = ui::buildCompactActionButton(
      translateText("Đẩy đơn GHTK / VTP trên web"), [this, at] { openSalesWebLink(*this, *at, "/admin/delivery/"); },
      false, ui::glyph::openOnWeb);
  auto* subtitle = ui::makeText(translateText("Vận đơn tự giao / đơn vị vận chuyển — cập nhật trạng thái, phân công NV giao."),
                                12.5, 400, "qv-fg-muted");
  subtitle->set_xalign(0);
  subtitle->set_line_wrap(true);
  page->pack_start(*ui::buildModuleHeader(ui::glyph::cardDelivery, ui::shipmentState::pageAccent, translateText("Giao vận"), subtitle,
                                          {webButton}),
                   Gtk::PACK_SHRINK);

  // Status chips.
  const std::map<std::string, long long> counts = shipmentCounts(load.answer.value_or(Json::object()));
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Makes the handler of one chip. It holds the filter as it was at this build, which stays right
  // because a new filter rebuilds the page and its chips.
  auto tap = [at, filter](const std::string& code) {
    return [at, filter, code] { at->set(shipmentStatusFilterProvider, nextShipmentFilter(filter, code)); };
  };
  chips->pack_start(*shipmentStatusChip(translateText("Tất cả"), std::nullopt, counts.at(""), filter.empty(), tap("")),
                    Gtk::PACK_SHRINK);
  for (const ShipmentStatus& status : shipmentStatusTable()) {
    chips->pack_start(*shipmentStatusChip(translateText(status.label), status.colour, counts.at(status.code),
                                  filter == status.code, tap(status.code)),
                      Gtk::PACK_SHRINK);
  }
  page->pack_start(*ui::buildHorizontalScrollArea(chips, 0, ui::HorizontalBar::overContent), Gtk::PACK_SHRINK);

  // Tools: search, mine only, reload, view switch.
  auto* tools = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The maker runs once, so it reads the holder for the starting text and does not watch it. From
  // then on the field owns what is typed and passes it on, trimmed, after the pause.
  auto& search = keyed<ui::DebouncedSearchField>("search", [at] {
    return Gtk::make_managed<ui::DebouncedSearchField>(
        translateText("Mã vận đơn, người nhận, SĐT"), at->read(shipmentSearchProvider),
        [at](const std::string& typed) { at->set(shipmentSearchProvider, trimmedText(typed)); }, 280, kShipmentSearchPauseMs);
  });
  // 280 px where the row has room for it beside its chip and buttons; the phone's full width.
  const int searchWidth = phone ? -1 : widthAtLeast(720) ? 280 : 220;
  // The kept field has to follow the page's width at each build. Its height request is read back
  // first and handed on unchanged, since set_size_request sets both; askedWidth is not used
  // further.
  int askedWidth = 0, searchHeight = -1;
  search.get_size_request(askedWidth, searchHeight);
  search.set_size_request(searchWidth, searchHeight);
  search.entry().set_size_request(searchWidth, searchHeight);
  search.set_hexpand(phone);
  search.set_halign(phone ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
  tools->pack_start(search, phone ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  // The tap sets the opposite of the value seen at this build, and the rebuild that follows gives
  // the chip a handler for the way back.
  auto* mineChip = Gtk::make_managed<ui::FilterToggleChip>(
      translateText("Tôi đi giao"), mine, [at, mine] { at->set(shipmentMineOnlyProvider, !mine); },
      ui::glyph::deliveryStaff);
  mineChip->set_valign(Gtk::ALIGN_CENTER);
  tools->pack_start(*mineChip, Gtk::PACK_SHRINK);
  auto* reload = ui::makeIconButton(ui::glyph::refresh, 18, translateText("Tải lại"));
  reload->signal_clicked().connect([at] { bumpSalesRefresh(*at); });
  tools->pack_start(*reload, Gtk::PACK_SHRINK);
  auto* views = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  // One button per view, with the current one accented and outlined. Each sets its own view and
  // does not toggle, so tapping the current one again changes nothing.
  for (const bool asGrid : {true, false}) {
    const bool on = asGrid == grid;
    auto* button = ui::makeIconButton(asGrid ? ui::glyph::viewGrid : ui::glyph::viewList, 18,
                                      translateText(asGrid ? "Dạng lưới" : "Dạng danh sách"));
    if (on) {
      // The icon is the button's child, and the colour class has to go on the icon itself.
      ui::setColourClass(*static_cast<Gtk::Widget*>(button->get_child()), "qv-fg-accent");
      button->get_style_context()->add_class("qv-outlined");
    }
    button->signal_clicked().connect([at, asGrid] { at->set(shipmentGridViewProvider, asGrid); });
    views->pack_start(*button, Gtk::PACK_SHRINK);
  }
  tools->pack_end(*views, Gtk::PACK_SHRINK);
  page->pack_start(*tools, Gtk::PACK_SHRINK);

  // The body watches the load on its own, so nothing is passed to it here. It takes all the height
  // the header, chips and tools leave.
  page->pack_start(keyed<ShipmentsBody>("body"), Gtk::PACK_EXPAND_WIDGET);
  return page;
}

}  // namespace qv::sales
