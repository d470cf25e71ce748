/*
 * Shows the export slips of one chosen state, with state chips, a search field and a refresh
 * button above the rows. The filters write to the state and query providers, while the content is
 * drawn from exportSlipsProvider, so the two halves meet only in the shared Scope. Clicking a row
 * opens the slip's dialog, and its closing triggers the same refresh as the button. build()
 * assembles a new column each time and places it in a keyed host, with the header, search field
 * and scroller also fetched by key.
 */
#include "app/sales/views/sales_views_slip_list.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>
#include <vector>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_slip_list.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_slip_dialog.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

constexpr int kSlipSearchWidth = 240;
constexpr int kRowDividerIndent = 52;

// Expanding vertically gives the notice the free height in which the centre alignment can take
// effect. The same pointer is returned, so the call can wrap a widget as it is made; it must not
// be null.
Gtk::Widget* centredSlipNotice(Gtk::Widget* child) {
  child->set_halign(Gtk::ALIGN_CENTER);
  child->set_valign(Gtk::ALIGN_CENTER);
  child->set_vexpand(true);
  return child;
}

}  // namespace

ExportSlipList::ExportSlipList() {
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* ExportSlipList::build() {
  auto& host = keyedRoot<ui::MessageBarHost>("host", [] { return Gtk::make_managed<ui::MessageBarHost>(); });
  // The host takes a single child, so the column of the previous build has to be removed before
  // the new one is added.
  if (host.get_child()) host.remove();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->set_margin_top(18);
  column->get_style_context()->add_class("qv-bg-page");
  column->pack_start(keyed<Gtk::Widget>("header",
                                        [] {
                                          Gtk::Label* subtitle = ui::makeText(
                                              translateText("Tự tạo từ đơn bán / giao hàng — kho xác nhận để trừ tồn (FIFO)."),
                                              12.5, 400, "qv-fg-muted", true);
                                          subtitle->set_xalign(0);
                                          return ui::buildModuleHeader(ui::glyph::salesSlips, ui::salesColour::exportSlips,
                                                                       translateText("Phiếu xuất kho"), subtitle, {});
                                        }),
                     Gtk::PACK_SHRINK);
  column->pack_start(*buildFilters(), Gtk::PACK_SHRINK);
  column->pack_start(*buildContent(), Gtk::PACK_EXPAND_WIDGET);
  host.add(*column);
  setAccessible(host, translateText("Phiếu xuất kho"), AccessibleRole::panel);
  return &host;
}

// The chosen state is watched, since it decides which chip is drawn as selected, whereas the query
// is only read, to give the search field its starting text. The callbacks hold a pointer to the
// Scope, which must therefore outlive these widgets.
Gtk::Widget* ExportSlipList::buildFilters() {
  const std::string chosen = watch(exportSlipStateProvider);
  Scope* at = &scope();
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
  for (const SlipStateChoice& state : exportSlipStates()) {
    const std::string code = state.code;
    // The chosen chip stays chosen: one state is always shown.
    row->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText(state.label), code == chosen,
                                                      [at, code] { at->set(exportSlipStateProvider, code); }));
  }
  // The width is passed when the field is created, 0 on a phone and kSlipSearchWidth otherwise, so
  // each layout has its own key. With one shared key, a field made for one layout could turn up in
  // the other with the wrong width.
  const bool phone = ui::isPhoneLayout(*this);
  auto& search = keyed<ui::DebouncedSearchField>(phone ? "search-phone" : "search", [at, phone] {
    return Gtk::make_managed<ui::DebouncedSearchField>(
        translateText("Mã phiếu / mã đơn"), at->read(exportSlipQueryProvider),
        [at](const std::string& text) { at->set(exportSlipQueryProvider, trimmedText(text)); }, phone ? 0 : kSlipSearchWidth,
        kExportSlipSearchPauseMs);
  });
  row->add(search);
  Gtk::Button* refresh = ui::makeIconButton(ui::glyph::refresh, 17, translateText("Làm mới"));
  refresh->signal_clicked().connect([at] { bumpSalesRefresh(*at); });
  refresh->set_valign(Gtk::ALIGN_CENTER);
  row->add(*refresh);
  return row;
}

// The order of the checks decides what is seen: an error wins even if an answer is present, no
// answer and no error means still loading, and only a real answer without slips gives the empty
// notice.
Gtk::Widget* ExportSlipList::buildContent() {
  const ExportSlipsLoad load = watch(exportSlipsProvider);
  if (load.error) {
    return centredSlipNotice(Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được phiếu xuất"),
                                                         *load.error));
  }
  if (!load.answer) return centredSlipNotice(ui::buildCentredSpinner());
  // These rows live only until this function returns, which is why buildRow copies what its click
  // handler needs.
  const std::vector<Json> slips = core::jsonMapList(member(*load.answer, "slips"));
  if (slips.empty()) {
    return centredSlipNotice(Gtk::make_managed<ui::EmptyStateView>(ui::glyph::salesSlips, translateText("Không có phiếu"),
                                                         translateText("Chưa có phiếu xuất ở trạng thái này.")));
  }
  std::vector<Gtk::Widget*> rows;
  rows.reserve(slips.size());
  for (const Json& slip : slips) rows.push_back(buildRow(slip));
  auto& scroller = keyed<Gtk::ScrolledWindow>("rows", [] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return s;
  });
  // The scroller is fetched by key and may still hold the rows of the last build; like the host,
  // it accepts one child at a time.
  if (scroller.get_child()) scroller.remove();
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  inside->set_margin_bottom(18);
  inside->pack_start(*ui::buildRowsCard(rows, kRowDividerIndent), Gtk::PACK_SHRINK);
  scroller.add(*inside);
  return &scroller;
}

// The click handler keeps its own copy of the row, because the list it came from is gone by the
// time of a click. The closing callback captures the Scope alone and not this widget, so it does
// not touch the list. The refresh runs however the dialog ended, even if nothing was changed.
Gtk::Widget* ExportSlipList::buildRow(const Json& row) {
  const std::string uid = jsonTextForm(member(row, "uid"));
  Scope* at = &scope();
  auto* region = Gtk::make_managed<ui::HoverRegion>(uid, AccessibleRole::pushButton, [this, at, row] {
    showExportSlipDialog(*this, *at, row, [at] { bumpSalesRefresh(*at); });
  });
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line->set_margin_start(14);
  line->set_margin_end(14);
  line->set_margin_top(10);
  line->set_margin_bottom(10);
  // Every slip_type other than "pxk", including a missing one, takes the other glyph.
  const bool pxk = jsonTextForm(member(row, "slip_type")) == "pxk";
  auto* glyph = ui::makeIcon(pxk ? ui::glyph::salesSlips : ui::glyph::slipOther, 20, "qv-fg-muted");
  glyph->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*glyph, Gtk::PACK_SHRINK);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  first->pack_start(*startText(uid, 13.5, 600, "", true), Gtk::PACK_SHRINK);
  first->pack_start(*ui::buildStatusPill(slipStateLabel(row), slipStateColour(row, false)), Gtk::PACK_SHRINK);
  const Json& stockOk = member(row, "stock_ok");
  // The shortage pill needs an explicit false on a slip that is still pending. A stock_ok that is
  // absent, null or not a boolean draws nothing, so unknown stock is not reported as a shortage.
  // Testing the type first also keeps get<bool>() from being called on another kind of value.
  if (slipIsPending(row) && stockOk.is_boolean() && !stockOk.get<bool>()) {
    first->pack_start(*ui::buildStatusPill(translateText("Thiếu tồn"), ui::status::alert), Gtk::PACK_SHRINK);
  }
  texts->pack_start(*first, Gtk::PACK_SHRINK);
  texts->pack_start(*startText(slipRowDetail(row), 12, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  // The texts take all the spare width, which holds the time at the right edge of the row.
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Label* time = ui::makeText(slipTimeText(row), 12, 400, "qv-fg-muted", false);
  time->set_valign(Gtk::ALIGN_CENTER);
  line->pack_end(*time, Gtk::PACK_SHRINK);
  region->add(*line);
  return region;
}

}  // namespace qv::sales
