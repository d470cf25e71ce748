/*
 * Draws the sales section as a navigation beside or above one tab body, and holds the tab table
 * and the sync wording that the navigation draws from. A tap on a pill writes salesViewProvider;
 * the side navigation, the chip strip and the body watch that holder, so the choice travels
 * through it and not through calls between the widgets. SalesSection picks one of two layouts by
 * width, and both ask for the tab body under the same key. The side navigation also watches the
 * order queue and the server connection, which feed its count pill and its status box.
 */
#include "app/sales/views/sales_views_section.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_levels.h"
#include "app/sales/views/sales_views_orders_list.h"
#include "app/sales/views/sales_views_dashboard.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/sales/views/sales_views_slip_list.h"
#include "app/sales/views/sales_views_shipments_page.h"
#include "app/sales/views/sales_views_stock_list.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::sales {

using ui::translateText;

// The order matters twice: the pills are drawn in it, and SalesSideNav::build starts a caption
// wherever the group differs from the row before, so the tabs of one group have to stay next to
// each other. The static table is built on the first call and handed out by reference after that.
const std::vector<SalesTab>& salesTabs() {
  static const std::vector<SalesTab> tabs{
      {SalesView::dashboard, ui::glyph::salesDashboard, "Tổng quan", "Quản lý bán hàng"},
      {SalesView::orders, ui::glyph::salesOrders, "Đơn hàng", "Quản lý bán hàng"},
      {SalesView::pos, ui::glyph::salesPos, "POS / Tạo đơn", "Quản lý bán hàng"},
      {SalesView::stock, ui::glyph::salesStock, "Tồn kho", "Kho & vận chuyển"},
      {SalesView::slips, ui::glyph::salesSlips, "Phiếu xuất kho", "Kho & vận chuyển"},
      {SalesView::shipments, ui::glyph::salesShipments, "Giao vận", "Kho & vận chuyển"},
  };
  return tabs;
}

// The checks run by priority: offline, then waiting, then refused, then all sent. With three
// pending entries and one failed, an online machine reports 3 orders on their way and names the
// refused one only once those three are gone. An entry in some other state adds to neither number.
SalesSyncStatus salesSyncStatus(std::optional<bool> online, const OfflineQueueState& queue) {
  int waiting = 0;
  int refused = 0;
  for (const OfflineOrderEntry& entry : queue.items) {
    if (entry.state == "pending" || entry.state == "syncing") ++waiting;
    if (entry.state == "failed") ++refused;
  }
  // True only when the optional holds false. An empty optional is unequal to false, so an unknown
  // connection goes on to the online texts below.
  if (online == false) {
    // Two waiting orders fill {p} with " (2)"; with none the placeholder becomes empty, so no
    // "(0)" is shown.
    const std::string count = waiting > 0 ? " (" + std::to_string(waiting) + ")" : "";
    return {translateText("Offline — vẫn bán được, đơn lưu trên máy{p}", {{"p", count}}), ui::status::waiting, false};
  }
  if (waiting > 0) {
    return {translateText("Đang gửi ") + std::to_string(waiting) + translateText(" đơn lên hệ thống…"),
            ui::status::success, true};
  }
  if (refused > 0) {
    // The alert colour goes with online true: the server was reached and said no, so the box must
    // not look like the offline one.
    return {translateText("{n} đơn bị máy chủ từ chối", {{"n", std::to_string(refused)}}), ui::status::alert, true};
  }
  return {translateText("Đã đồng bộ với hệ thống"), ui::status::success, true};
}

namespace {

// Unicode upper case, so Vietnamese letters with marks are raised too.
std::string upper(const std::string& text) { return Glib::ustring(text).uppercase(); }

// A row or chip of one tab: glyph and label, tinted with the accent when it is the current tab.
Gtk::Widget* buildTabPill(const SalesTab& tab, bool selected, Scope& scope, Gtk::Widget* trailing, bool fill) {
  const std::string label = translateText(tab.label);
  const SalesView view = tab.view;
  // The handler runs long after this call, so it takes the scope's address and a copy of the view.
  // It only writes the holder; the views that watch it do the redrawing.
  Scope* at = &scope;
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton,
                                                    [at, view] { at->set(salesViewProvider, view); });
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{selected ? p.accent.withOpacity(0.12) : ui::status::clear, ui::status::clear, 0, 9};
      },
      ui::Padding{12, 8, 12, 8});
  pill->content().pack_start(*ui::makeIcon(tab.glyph, 17, selected ? "qv-fg-accent" : "qv-fg-muted"), Gtk::PACK_SHRINK);
  auto* text = ui::makeText(label, 13.5, selected ? 600 : 500, selected ? "qv-fg-accent" : "qv-fg-text", fill);
  text->set_xalign(0);
  // A chip keeps its label on one line; the strip scrolls sideways instead.
  if (!fill) text->set_line_wrap(false);
  // fill tells the two users apart. A navigation row passes true, and its label takes the spare
  // width, so a trailing count stands at the right edge. A chip passes false and stays as wide as
  // its text.
  pill->content().pack_start(*text, fill ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  if (trailing) pill->content().pack_end(*trailing, Gtk::PACK_SHRINK);
  region->add(*pill);
  return region;
}

// The orders row's count of orders not yet on the server.
Gtk::Widget* buildCountPill(int count) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::waiting, ui::status::clear, 0, 9}; },
      ui::Padding{7, 1, 7, 1});
  pill->content().pack_start(*ui::makeColouredText(std::to_string(count), 11.5, 700, ui::status::white),
                             Gtk::PACK_SHRINK);
  pill->set_valign(Gtk::ALIGN_CENTER);
  // A bare number means little to a screen reader, so the tooltip and the accessible name both
  // carry the whole sentence.
  const std::string tip = translateText("{pending} đơn chưa đồng bộ", {{"pending", std::to_string(count)}});
  pill->set_tooltip_text(tip);
  setAccessible(*pill, tip);
  return pill;
}

// The tab's screen; the other tabs wait for their screens under their names.
class SalesTabBody : public View {
 protected:
  // The view is watched, so a change of tab builds again and makes a new screen widget. What has
  // to survive a switch of tabs belongs in a holder, not in the screen.
  Gtk::Widget* build() override {
    const SalesView view = watch(salesViewProvider);
    if (view == SalesView::dashboard) return Gtk::make_managed<SalesDashboard>();
    if (view == SalesView::pos) return Gtk::make_managed<PosScreen>();
    if (view == SalesView::orders) return Gtk::make_managed<OrdersListView>();
    if (view == SalesView::slips) return Gtk::make_managed<ExportSlipList>();
    if (view == SalesView::shipments) return Gtk::make_managed<ShipmentsPage>();
    if (view == SalesView::stock) return Gtk::make_managed<StockListView>();
    for (const SalesTab& tab : salesTabs()) {
      if (tab.view != view) continue;
      auto* standIn = Gtk::make_managed<ui::EmptyStateView>(tab.glyph, translateText(tab.label), "");
      standIn->set_halign(Gtk::ALIGN_CENTER);
      standIn->set_valign(Gtk::ALIGN_CENTER);
      setAccessible(*standIn, translateText(tab.label), AccessibleRole::panel);
      return standIn;
    }
    return nullptr;
  }
};

// Below 900 px: one chip per tab in a strip that scrolls sideways.
class SalesChipStrip : public View {
 protected:
  // The chips are made anew at each build, which moves the tint to the current tab, while the
  // scroller around them stays the same widget.
  Gtk::Widget* build() override {
    const SalesView current = watch(salesViewProvider);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->set_margin_start(10);
    row->set_margin_end(10);
    row->set_margin_top(8);
    row->set_margin_bottom(8);
    for (const SalesTab& tab : salesTabs()) {
      row->pack_start(*buildTabPill(tab, tab.view == current, scope(), nullptr, false), Gtk::PACK_SHRINK);
    }
    auto& scroller = keyedRoot<Gtk::ScrolledWindow>("strip", [] {
      auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
      // No scrolling up and down, and the natural height is passed on: the strip is as high as its
      // chips, and a scrollbar comes only when they do not fit sideways.
      s->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
      s->set_propagate_natural_height(true);
      setAccessible(*s, translateText("Bán hàng"), AccessibleRole::panel);
      return s;
    });
    // A scrolled window holds one child, so the row of the last build has to leave before the new
    // one goes in. On the first build there is nothing to remove.
    if (scroller.get_child()) scroller.remove();
    scroller.add(*row);
    return &scroller;
  }
};

}  // namespace

// Four holders are watched, so a change of tab, queue or connection redraws the whole column. The
// pill's number comes from unsyncedOrderCount, while salesSyncStatus counts the queue's entries
// itself.
Gtk::Widget* SalesSideNav::build() {
  const SalesView current = watch(salesViewProvider);
  const int unsynced = watch(unsyncedOrderCount);
  const OfflineQueueState queue = watch(offlineQueueStateProvider);
  const std::optional<bool> online = watch(session::serverConnectedProvider);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->set_margin_start(16);
  header->set_margin_end(10);
  header->set_margin_top(14);
  header->set_margin_bottom(6);
  auto* title = ui::makeText(translateText("Bán hàng"), 17, 700, "qv-fg-text");
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  header->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  auto* refresh = ui::makeIconButton(ui::glyph::refresh, 17, translateText("Làm mới"));
  Scope* at = &scope();
  refresh->signal_clicked().connect([at] { bumpSalesRefresh(*at); });
  header->pack_end(*refresh, Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list->set_margin_start(8);
  list->set_margin_end(8);
  // Points to the group captioned last. Null before the first row, which forces a caption there
  // with the small top margin of 6; later captions get 14 to part the groups.
  const char* group = nullptr;
  for (const SalesTab& tab : salesTabs()) {
    // Compared as text, because equal string literals need not share one address.
    if (!group || std::string(group) != tab.group) {
      // Translated before it is raised, since the table's own spelling is what translateText looks
      // up.
      auto* caption = ui::makeText(upper(translateText(tab.group)), 11, 600, "qv-fg-muted");
      caption->set_xalign(0);
      caption->set_margin_start(12);
      caption->set_margin_top(group ? 14 : 6);
      caption->set_margin_bottom(4);
      list->pack_start(*caption, Gtk::PACK_SHRINK);
      group = tab.group;
    }
    // At zero no pill is made, and the null leaves the row's trailing place empty.
    Gtk::Widget* count = tab.view == SalesView::orders && unsynced > 0 ? buildCountPill(unsynced) : nullptr;
    list->pack_start(*buildTabPill(tab, tab.view == current, scope(), count, true), Gtk::PACK_SHRINK);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Only the list scrolls. The header and the status box are packed outside it and stay in view in
  // a low window.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list);
  column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  const SalesSyncStatus status = salesSyncStatus(online, queue);
  // The icon and the background follow online, the sentence follows status.colour. With refused
  // orders on a reachable server the box keeps its success tint and only the words turn to the
  // alert colour.
  const ui::AppColor tone = status.online ? ui::status::success : ui::status::waiting;
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [tone](const ui::AppPalette&) { return ui::BoxDecoration{tone.withOpacity(0.12), ui::status::clear, 0, 10}; },
      ui::Padding{12, 10, 12, 10});
  box->set_margin_start(10);
  box->set_margin_end(10);
  box->set_margin_bottom(12);
  box->set_margin_top(8);
  auto* icon = ui::makeColouredIcon(status.online ? ui::glyph::salesOnline : ui::glyph::salesOffline, 16, tone);
  icon->set_valign(Gtk::ALIGN_START);
  box->content().pack_start(*icon, Gtk::PACK_SHRINK);
  auto* text = ui::makeColouredText(status.text, 12, 500, status.colour, false);
  text->set_line_wrap(true);
  // Wrapped within the column rather than widening it.
  text->set_max_width_chars(22);
  text->set_xalign(0);
  box->content().pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  setAccessible(*box, status.text);
  column->pack_end(*box, Gtk::PACK_SHRINK);
  return column;
}

// Sets what belongs to the section widget itself and so needs setting once; build supplies the
// content.
SalesSection::SalesSection() {
  set_hexpand(true);
  set_vexpand(true);
  ui::compactButtonTheme(*this);
  setAccessible(*this, translateText("Bán hàng"), AccessibleRole::panel);
}

Gtk::Widget* SalesSection::build() {
  // Watched for its side effect: the stock refresh runs from the first showing on.
  watch(stockSyncProvider);
  // Kept under its key, so a rebuild set off by stockSyncProvider gives back the same switch with
  // the open tab inside it.
  return &keyedRoot<WidthSwitch>("layout", [] {
    auto* layout = Gtk::make_managed<WidthSwitch>([](WidthSwitch& s) {
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      column->get_style_context()->add_class("qv-bg-page");
      column->pack_start(*Gtk::make_managed<SalesChipStrip>(), Gtk::PACK_SHRINK);
      // The wide layout asks for the same type and key, so crossing the width limit carries this
      // body over in place of starting a second one.
      column->pack_start(s.keep<SalesTabBody>("body"), Gtk::PACK_EXPAND_WIDGET);
      return column;
    });
    // Takes over from 900 px on; at 899 px the builder above is the one in use.
    layout->from(kSalesSideNavMinWidth, [](WidthSwitch& s) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      row->get_style_context()->add_class("qv-bg-page");
      auto* nav = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_VERTICAL, 0,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; });
      nav->set_size_request(kSalesSideNavWidth, -1);
      auto* sideNav = Gtk::make_managed<SalesSideNav>();
      sideNav->set_vexpand(true);
      nav->content().pack_start(*sideNav, Gtk::PACK_EXPAND_WIDGET);
      setAccessible(*nav, translateText("Bán hàng"), AccessibleRole::panel);
      row->pack_start(*nav, Gtk::PACK_SHRINK);
      auto* line = Gtk::make_managed<Gtk::Box>();
      // A one pixel wide box serves as the border; -1 leaves its height to the row.
      line->set_size_request(1, -1);
      line->get_style_context()->add_class("qv-bg-border");
      row->pack_start(*line, Gtk::PACK_SHRINK);
      row->pack_start(s.keep<SalesTabBody>("body"), Gtk::PACK_EXPAND_WIDGET);
      return row;
    });
    return layout;
  });
}

}  // namespace qv::sales
