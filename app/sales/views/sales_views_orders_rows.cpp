/*
 * Builds the widgets for the lines of the orders tab: state chips, server orders, and orders still
 * held on this machine. A server order arrives as JSON, is read field by field, and goes into a
 * row that switches between a narrow and a wide layout by its width. A queued order is first
 * turned into plain texts and then into widgets, so its wording can be worked out without a
 * window. Taps leave through the callbacks passed in. The discard question is the one part that
 * touches shared state: it watches the queue through the scope while its dialog stands and drops
 * the order after a yes.
 */
#include "app/sales/views/sales_views_orders_rows.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/core/core_clock_text.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_order_state.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

// Minimum widths for the two right-hand columns. While the text fits, the space left for the
// shared grid is the same from row to row, so the columns line up down the list.
constexpr int kTimeColumnWidth = 118;
constexpr int kMoneyColumnWidth = 150;

// The blocks below test this text for emptiness to decide whether a field has something to show.
std::string rowText(const Json& value) { return jsonTextForm(value); }

// A GTK label centres its text in spare width by default, so xalign 0 is needed for the lines of a
// block to start at the same edge.
Gtk::Label* rowLine(const std::string& value, double size, int weight, const std::string& colourClass) {
  Gtk::Label* label = ui::makeText(value, size, weight, colourClass, true);
  label->set_xalign(0);
  return label;
}

// Total above payment, both set against the right edge. The status must be exactly "paid" for the
// success colour; a missing or different status falls to the muted look.
Gtk::Widget* moneyBlock(const Json& order) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label* total = ui::makeText(formatVnd(member(order, "total")), 13.5, 700, "qv-fg-text", true);
  total->set_xalign(1);
  block->pack_start(*total, Gtk::PACK_SHRINK);
  const bool paid = rowText(member(order, "payment_status")) == "paid";
  Gtk::Label* payment = paid ? ui::makeColouredText(orderRowPaymentText(order), 11.5, 500, ui::status::success, true)
                             : ui::makeText(orderRowPaymentText(order), 11.5, 400, "qv-fg-muted", true);
  payment->set_xalign(1);
  block->pack_start(*payment, Gtk::PACK_SHRINK);
  block->set_valign(Gtk::ALIGN_CENTER);
  return block;
}

// The order code with its state pill, and the customer line below. The wide flag changes nothing
// but that lower line, which takes the time in on narrow rows.
Gtk::Widget* leftBlock(const Json& order, const std::optional<Json>& summary, bool wide) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  top->pack_start(*ui::makeText(rowText(member(order, "uid")), 13.5, 700, "qv-fg-text", true), Gtk::PACK_SHRINK);
  const Json& stateName = member(order, "state_name");
  // A null state name is passed on as nullopt and not as a text, so orderStateLabel can tell that
  // the order brought no name of its own.
  const OrderStateLabel state =
      orderStateLabel(summary, rowText(member(order, "state")),
                      stateName.is_null() ? std::nullopt : std::optional<std::string>(rowText(stateName)));
  Gtk::Widget* pill = ui::buildStatusPill(state.label, state.colour);
  pill->set_valign(Gtk::ALIGN_CENTER);
  top->pack_start(*pill, Gtk::PACK_SHRINK);
  block->pack_start(*top, Gtk::PACK_SHRINK);
  block->pack_start(*rowLine(orderRowSubLine(order, wide), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  block->set_valign(Gtk::ALIGN_CENTER);
  return block;
}

Gtk::Widget* storeBlock(const Json& order) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  std::string store = rowText(member(member(order, "store"), "name"));
  // An order without a store name shows a dash, so the upper line of the block is not left blank.
  if (store.empty()) store = "—";
  block->pack_start(*rowLine(store, 12.5, 500, "qv-fg-text"), Gtk::PACK_SHRINK);
  const std::string seller = rowText(member(member(order, "seller"), "name"));
  block->pack_start(*rowLine(seller + " · " + rowText(member(order, "chanel")), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  block->set_valign(Gtk::ALIGN_CENTER);
  return block;
}

// Time and money take their fixed widths and the grid gets the rest. In 1000 px, 118 + 150 and two
// gaps of 12 leave 708 for the grid; its four gaps take 48, so a column is 132 wide, the order
// block 420 and the store block 276.
Gtk::Widget* wideRow(const Json& order, const std::optional<Json>& summary) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // Five equal columns: three for the order and its customer, two for the store and seller.
  auto* shared = Gtk::make_managed<Gtk::Grid>();
  shared->set_column_homogeneous(true);
  shared->set_column_spacing(12);
  shared->attach(*leftBlock(order, summary, true), 0, 0, 3, 1);
  shared->attach(*storeBlock(order), 3, 0, 2, 1);
  row->pack_start(*shared, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Label* time = rowLine(formatDateTimeOrEmpty(member(order, "created_at")), 12, 400, "qv-fg-muted");
  time->set_size_request(kTimeColumnWidth, -1);
  row->pack_start(*time, Gtk::PACK_SHRINK);
  Gtk::Widget* money = moneyBlock(order);
  money->set_size_request(kMoneyColumnWidth, -1);
  row->pack_start(*money, Gtk::PACK_SHRINK);
  return row;
}

// Store and seller are left out here, and the time moves into the customer line because leftBlock
// is told the row is not wide.
Gtk::Widget* narrowRow(const Json& order, const std::optional<Json>& summary) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*leftBlock(order, summary, false), Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*moneyBlock(order), Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// The chip is drawn for one count and one selected value, both fixed when it is built; a change of
// either needs a new chip.
Gtk::Widget* buildOrderStateChip(const std::string& label, Decimal count, const ui::AppColor& colour, bool selected,
                                 std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, std::move(onTap));
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [colour, selected](const ui::AppPalette& p) {
        return selected ? ui::BoxDecoration{colour.withOpacity(0.12), colour.withOpacity(0.5), 1, 16}
                        : ui::BoxDecoration{p.surface, p.border, 1, 16};
      },
      ui::Padding{12, 6, 8, 6});
  Gtk::Label* name = selected ? ui::makeColouredText(label, 12.5, 600, colour, false)
                              : ui::makeText(label, 12.5, 500, "qv-fg-text");
  // A chip has to stay one line high, so a long state name must not break into two.
  name->set_line_wrap(false);
  chip->content().pack_start(*name, Gtk::PACK_SHRINK);
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour, selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{selected ? colour : p.softFill, ui::status::clear, 0, 9};
      },
      ui::Padding{7, 1, 7, 1});
  const std::string digits = formatSalesQuantity(count);
  badge->content().pack_start(selected ? *ui::makeColouredText(digits, 11, 700, ui::status::white)
                                       : *ui::makeText(digits, 11, 600, "qv-fg-muted"),
                              Gtk::PACK_SHRINK);
  badge->set_valign(Gtk::ALIGN_CENTER);
  chip->content().pack_start(*badge, Gtk::PACK_SHRINK);
  region->add(*chip);
  // The region was created with the bare label; this adds the count to its accessible name, so the
  // number in the badge is read out as well.
  setAccessible(*region, label + " " + digits);
  return region;
}

// Empty fields are skipped together with their separator. With "An", "0900" and a time of "10:20"
// a narrow row gives "An · 0900 · 10:20" and a wide one "An · 0900". A narrow row with nothing but
// a time shows that time and not "Khách lẻ".
std::string orderRowSubLine(const Json& order, bool wide) {
  std::vector<std::string> parts;
  for (const char* field : {"customer_name", "customer_phone"}) {
    if (std::string value = rowText(member(order, field)); !value.empty()) parts.push_back(value);
  }
  if (!wide) {
    if (std::string when = formatDateTimeOrEmpty(member(order, "created_at")); !when.empty()) parts.push_back(when);
  }
  if (parts.empty()) return translateText("Khách lẻ");
  std::string joined;
  // The parts are known to be non-empty, so an empty joined text means the first part, which takes
  // no separator.
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " · ") + part;
  return joined;
}

// The test for "paid" is the same one moneyBlock uses for the colour. Change both together, or the
// wording and the colour will disagree.
std::string orderRowPaymentText(const Json& order) {
  std::string shown = rowText(member(order, "payment_label"));
  if (rowText(member(order, "payment_status")) == "paid") shown += " · đã thu";
  return shown;
}

// The selection is fixed when the row is built, like that of a chip. The layouts keep their own
// copies of the order and summary, because they may be built after the caller's references are
// gone.
Gtk::Widget* buildOrderListRow(const Json& order, const std::optional<Json>& summary, bool selected,
                               std::function<void()> onTap) {
  const std::string name = rowText(member(order, "uid"));
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, std::move(onTap));
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{selected ? p.accent.withOpacity(0.10) : ui::status::clear, ui::status::clear, 0, 0};
      },
      ui::Padding{14, 10, 14, 10});
  auto* layout = Gtk::make_managed<WidthSwitch>([order, summary](WidthSwitch&) { return narrowRow(order, summary); });
  // The limit reads "wider than", hence the + 1: a row of 640 px is still narrow and 641 px is the
  // first wide width.
  layout->from(kOrderRowWideAbove + 1, [order, summary](WidthSwitch&) { return wideRow(order, summary); });
  box->content().pack_start(*layout, Gtk::PACK_EXPAND_WIDGET);
  region->add(*box);
  return region;
}

// The state "failed" sets the refused flag, which the row turns into its alert look. "syncing"
// hides an error the entry may carry, and in the remaining states such an error takes the place of
// "Chờ gửi".
QueuedOrderTexts queuedOrderTexts(const OfflineOrderEntry& entry) {
  QueuedOrderTexts texts;
  std::string customer = entry.customerName();
  if (customer.empty()) customer = translateText("Khách lẻ");
  texts.title = translateText("{customer} · {items} mặt hàng · {p}", {{"customer", customer},
                                                                      {"items", std::to_string(entry.itemCount())},
                                                                      {"p", formatVnd(entry.total())}});
  const std::string error = entry.error.value_or("");
  if (entry.state == "failed") {
    texts.refused = true;
    texts.status = translateText("Máy chủ từ chối: ") + error;
  } else if (entry.state == "syncing") {
    texts.status = translateText("Đang gửi…");
  } else {
    texts.status = error.empty() ? translateText("Chờ gửi") : error;
  }
  // The first eight characters of the client id are enough to tell orders apart by eye:
  // "a1b2c3d4-e5f6" shows as "a1b2c3d4". A shorter id is shown whole, since substr from 0 does not
  // throw.
  texts.made = translateText("Tạo lúc {p} · mã máy {substring}",
                             {{"p", core::localTimeText(entry.createdAt, "%H:%M %d/%m")},
                              {"substring", entry.clientId.substr(0, 8)}});
  return texts;
}

// Colour, icon and status style follow the refused flag alone, so a waiting order that carries an
// error still looks like a waiting one.
Gtk::Widget* buildQueuedOrderRow(const OfflineOrderEntry& entry, std::function<void()> onRetry,
                                 std::function<void()> onDiscard) {
  const QueuedOrderTexts texts = queuedOrderTexts(entry);
  const ui::AppColor tone = texts.refused ? ui::status::alert : ui::status::waiting;
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [tone](const ui::AppPalette&) { return ui::BoxDecoration{tone.withOpacity(0.08), tone.withOpacity(0.45), 1, 10}; },
      ui::Padding{12, 10, 8, 10});
  auto* mark = ui::makeColouredIcon(texts.refused ? ui::glyph::errorMark : ui::glyph::clock, 18, tone);
  mark->set_valign(Gtk::ALIGN_START);
  box->content().pack_start(*mark, Gtk::PACK_SHRINK);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  lines->pack_start(*rowLine(texts.title, 13, 600, "qv-fg-text"), Gtk::PACK_SHRINK);
  Gtk::Label* status = texts.refused ? ui::makeColouredText(texts.status, 12, 500, ui::status::alert, false)
                                     : ui::makeText(texts.status, 12, 400, "qv-fg-muted");
  status->set_line_wrap(true);
  // GTK applies this limit only to a label that both wraps and ellipsizes, so the three settings
  // belong together. A long refusal is cut after its second line.
  status->set_lines(2);
  status->set_ellipsize(Pango::ELLIPSIZE_END);
  status->set_xalign(0);
  lines->pack_start(*status, Gtk::PACK_SHRINK);
  lines->pack_start(*rowLine(texts.made, 11.5, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  box->content().pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* retry = makeSalesButton(translateText("Gửi lại"), ButtonWeight::plain, std::move(onRetry));
  retry->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*retry, Gtk::PACK_SHRINK);
  Gtk::Button* discard = ui::makeIconButton(ui::glyph::trash, 17, translateText("Bỏ đơn này"));
  discard->set_valign(Gtk::ALIGN_CENTER);
  // The click goes straight to onDiscard. The row asks nothing itself, so a caller that wants a
  // question first puts it in the callback.
  discard->signal_clicked().connect(std::move(onDiscard));
  box->content().pack_start(*discard, Gtk::PACK_SHRINK);
  setAccessible(*box, texts.title, AccessibleRole::panel);
  return box;
}

namespace {

// Searches depth first and returns the first button whose label equals the text exactly, or null
// when there is none.
Gtk::Button* buttonLabelled(Gtk::Widget& within, const std::string& label) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&within); button && button->get_label() == label) return button;
  if (auto* container = dynamic_cast<Gtk::Container*>(&within)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonLabelled(*child, label)) return found;
    }
  }
  return nullptr;
}

// A flush does not tell which row it has on the wire, so while one runs every row it may take
// counts as being sent; a refused row is never taken by a flush.
bool beingSent(const OfflineQueueState& queue, const std::string& clientId) {
  for (const OfflineOrderEntry& entry : queue.items) {
    if (entry.clientId == clientId) return entry.state == "syncing" || (queue.busy && entry.state != "failed");
  }
  // An id no longer in the queue counts as not being sent.
  return false;
}

}  // namespace

void confirmDiscardQueuedOrder(Gtk::Widget& from, Scope& scope, const std::string& clientId) {
  Scope* at = &scope;
  // The answer callback needs the subscription in order to end it, but the subscription can start
  // only once the dialog and its button exist. The shared holder is made first and filled at the
  // end.
  auto watching = std::make_shared<Subscription>();
  const std::string discardLabel = translateText("Bỏ đơn");
  Gtk::Window* dialog = ui::showConfirmDialog(
      from, translateText("Bỏ đơn chưa đồng bộ?"),
      translateText("Đơn chỉ nằm trên máy này — bỏ đi sẽ không lên hệ thống."),
      [at, clientId, watching](bool confirmed) {
        // Runs for a yes and a no alike, so the queue is no longer watched once the question is
        // answered.
        watching->cancel();
        // The scope may have been disposed of while the question stood open; nothing is read from
        // it then.
        if (!confirmed || at->disposed()) return;
        if (auto queue = at->read(offlineOrderQueueProvider)) queue->discard(clientId);
      },
      discardLabel, true, translateText("Giữ lại"));
  // The dialog call gives back a window and not its buttons, so the button is looked up by the
  // very string handed over as its label.
  Gtk::Button* confirm = dialog ? buttonLabelled(*dialog, discardLabel) : nullptr;
  if (!confirm) return;
  // An order on its way could reach the server after it was dropped here, so it waits for the send.
  confirm->set_sensitive(!beingSent(scope.read(offlineQueueStateProvider), clientId));
  *watching = scope.listen(offlineQueueStateProvider, whileAlive(*confirm, [confirm, clientId](const OfflineQueueState& q) {
                             // Runs on changes of the queue, so the button locks when a send
                             // starts and unlocks when it ends, with the dialog still open.
                             confirm->set_sensitive(!beingSent(q, clientId));
                           }));
}

}  // namespace qv::sales
