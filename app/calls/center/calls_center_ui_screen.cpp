/*
 * Builds the call-centre section from the watched call state, the selected phone number and the
 * available width. CallCenterScreen::build passes through its early returns in a fixed order
 * (loading, failed bootstrap, missing permission) before it chooses between two columns and the
 * narrow layout. The detail area is one keyed cross-fade that moves from build to build, while the
 * rows and columns around it are made anew. Clicks do not change widgets directly: they set the
 * providers for the selected phone or the tab, or ask the controller to load again, and the views
 * that watch those providers rebuild.
 */
#include "app/calls/center/calls_center_ui_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_agent_status.h"
#include "app/calls/center/calls_center_ui_customer_panel.h"
#include "app/calls/center/calls_center_ui_dial_pad.h"
#include "app/calls/center/calls_center_ui_history_panel.h"
#include "app/calls/center/calls_center_ui_list_pieces.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_crossfade.h"

namespace qv::calls {

using ui::translateText;

namespace {

constexpr int kDetailFadeMs = 180;

// The child keeps its natural size in the middle, while the box around it expands and paints the
// page background over the whole area.
Gtk::Widget* centred(Gtk::Widget* child) {
  child->set_halign(Gtk::ALIGN_CENTER);
  child->set_valign(Gtk::ALIGN_CENTER);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->get_style_context()->add_class("qv-bg-page");
  box->set_hexpand(true);
  box->set_vexpand(true);
  box->pack_start(*child, true, true);
  return box;
}

}  // namespace

CallCenterScreen::CallCenterScreen() {
  set_name("call-center-screen");
  set_hexpand(true);
  set_vexpand(true);
}

// Returns the same cross-fade on each build and switches its page by key, so moving between the
// history and a customer can fade even though the surrounding layout was rebuilt. The caller must
// pack the returned widget, because it comes back without a parent.
Gtk::Widget& CallCenterScreen::detail(const std::optional<std::string>& phone) {
  auto& fade = keyed<CrossFade>("detail", [] {
    auto* cross = Gtk::make_managed<CrossFade>(kDetailFadeMs);
    cross->set_name("call-center-detail");
    cross->set_hexpand(true);
    cross->set_vexpand(true);
    return cross;
  });
  if (phone) {
    // The prefix keeps a customer's key apart from "history", whatever text the phone holds:
    // "0901" becomes "c-0901". The factory captures its own copy of the phone.
    fade.show("c-" + *phone, [phone] { return Gtk::make_managed<CustomerCallPanel>(*phone); });
  } else {
    fade.show("history", [] { return Gtk::make_managed<CallHistoryPanel>(false); });
  }
  // The cross-fade may still sit in the row or column of the previous build. A GTK widget can have
  // only one parent, so it has to leave the old one before it is packed again.
  if (fade.get_parent()) fade.get_parent()->remove(fade);
  return fade;
}

Gtk::Widget* CallCenterScreen::build() {
  // Both providers are watched before the first return, so a build that ends in a spinner or a
  // notice still depends on the state and on the selected phone.
  const CallCenterState state = watch(callCenterProvider);
  const std::optional<std::string> phone = watch(selectedCallPhoneProvider);
  if (!state.loaded) return centred(ui::buildCentredSpinner());
  const bool noPermissions = !state.permissions.is_object() || state.permissions.empty();
  // An error alone does not take the screen away: if permissions are already present, the build
  // goes on to the working layout. This test also comes before the permission test, so a bootstrap
  // that failed without permissions gets the notice with the retry action and not the one with the
  // lock.
  if (state.error && noPermissions) {
    const std::string text =
        translateText("Máy chủ chưa có API tổng đài cho Quorvel (cần cập nhật backend), hoặc mất kết nối.") + "\n" +
        *state.error;
    auto* notice = Gtk::make_managed<care::CallCenterNotice>(
        ui::glyph::warning, translateText("Chưa kết nối được tổng đài"), text, [this] {
          // The controller is read at the moment of the click and may be null, in which case the
          // click does nothing.
          if (auto controller = scope().read(callCenterControllerProvider)) controller->loadBootstrap();
        });
    notice->set_name("call-center-offline");
    return centred(notice);
  }
  if (!moduleEnabled(state)) {
    auto* notice = Gtk::make_managed<care::CallCenterNotice>(
        ui::glyph::lock, translateText("Tài khoản chưa được cấp quyền tổng đài"),
        translateText("Nhờ quản trị bật quyền \"callcenter\" hoặc loại tài khoản \"NV tổng đài\" để dùng màn này."));
    notice->set_name("call-center-no-permission");
    return centred(notice);
  }
  // The widths give three layouts: at 800 px the narrow one, at 1000 px two columns with a 300 px
  // side, and at 1100 px or more two columns with a 340 px side.
  const bool twoColumns = widthAtLeast(kTwoColumnsFrom);
  const bool wideSide = widthAtLeast(kWideSideFrom);
  if (twoColumns) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    row->get_style_context()->add_class("qv-bg-page");
    auto* side = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, ui::status::clear, 0, 0}; });
    side->set_name("call-center-side");
    side->set_size_request(wideSide ? 340 : 300, -1);
    side->content().pack_start(*Gtk::make_managed<CallCenterSidePanel>(false), true, true);
    row->pack_start(*side, false, false);
    // A box 1 px wide, filled with the border colour, is the line between the two columns.
    auto* border = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, ui::status::clear, 0, 0}; });
    border->set_size_request(1, -1);
    row->pack_start(*border, false, false);
    // Without a phone the detail shows the history, so the right-hand column is filled in both
    // cases.
    row->pack_start(detail(phone), true, true);
    return row;
  }
  // The narrow layout has no room for a detail beside the side panel. The tabs carry their own
  // history page, so the cross-fade is used here only for a selected customer.
  if (!phone) {
    auto* tabs = Gtk::make_managed<CallCenterTabs>();
    tabs->get_style_context()->add_class("qv-bg-page");
    return tabs;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  Gtk::Widget* back = buildListTextButton(ui::glyph::back, translateText("Tổng đài"), std::nullopt,
                                          "call-center-back",
                                          [this] { scope().set(selectedCallPhoneProvider, std::nullopt); });
  back->set_halign(Gtk::ALIGN_START);
  back->set_margin_start(8);
  back->set_margin_top(6);
  column->pack_start(*back, false, false);
  column->pack_start(detail(phone), true, true);
  return column;
}

// The chosen tab lives in a provider and not in this view, so it survives when the tabs are
// replaced by a customer and made again later.
Gtk::Widget* CallCenterTabs::build() {
  const int tab = watch(callCenterTabProvider);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("call-center-tabs");
  auto* bar = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 10}; },
      ui::Padding{4, 4, 4, 4});
  // Gives both tabs the same width, however long their labels are.
  bar->content().set_homogeneous(true);
  bar->set_margin_start(12);
  bar->set_margin_end(12);
  bar->set_margin_top(10);
  bar->set_margin_bottom(4);
  const std::vector<std::string> labels{translateText("Bàn phím"), translateText("Lịch sử & gọi lại")};
  for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
    const bool on = i == tab;
    auto* region = Gtk::make_managed<ui::HoverRegion>(labels[i], AccessibleRole::pageTab,
                                                      [this, i] { scope().set(callCenterTabProvider, i); });
    region->set_name("call-center-tab-" + std::to_string(i));
    auto* pill = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [on](const ui::AppPalette& p) { return ui::BoxDecoration{on ? p.surface : ui::status::clear, ui::status::clear, 0, 8}; });
    pill->set_size_request(-1, 34);
    Gtk::Label* text = ui::makeText(labels[i], 13, on ? 500 : 400, on ? "qv-fg-accent" : "qv-fg-muted", true);
    text->set_hexpand(true);
    pill->content().pack_start(*text, true, true);
    region->add(*pill);
    bar->content().pack_start(*region, true, true);
  }
  column->pack_start(*bar, false, false);
  // Tab 1 is the history; any other value falls to the side panel, which includes the dial pad.
  if (tab == 1) {
    column->pack_start(*Gtk::make_managed<CallHistoryPanel>(true), true, true);
  } else {
    column->pack_start(*Gtk::make_managed<CallCenterSidePanel>(true), true, true);
  }
  return column;
}

CallCenterSidePanel::CallCenterSidePanel(bool compact) : compact_(compact) {
  set_name("call-center-side-panel");
  set_vexpand(true);
}

// The contents are built once, on the first call, and kept inside the keyed scroller. Later builds
// return the same scroller, so the dial pad and the other children are not replaced.
Gtk::Widget* CallCenterSidePanel::build() {
  auto& scroller = keyedRoot<Gtk::ScrolledWindow>("scroller", [] {
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    scrolled->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled->set_vexpand(true);
    return scrolled;
  });
  // A scroller that already has a child is complete. Without this return a second column would be
  // added to a container that holds a single child.
  if (scroller.get_child() != nullptr) return &scroller;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(18);
  column->set_margin_end(18);
  // compact_ is the tab page below the tab bar and needs less space on top, 14 px against 20 px in
  // the side column.
  column->set_margin_top(compact_ ? 14 : 20);
  column->set_margin_bottom(18);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label* title = ui::makeText(translateText("Tổng đài"), 19, 500, "qv-fg-text", true);
  ui::setFont(*title, 19, 500, nullptr, -0.3);
  title->set_xalign(0);
  head->pack_start(*title, true, true);
  head->pack_end(*Gtk::make_managed<AgentStatusMenu>(), false, false);
  column->pack_start(*head, false, false);
  auto* stats = Gtk::make_managed<TodayStatsCard>();
  stats->set_margin_top(14);
  column->pack_start(*stats, false, false);
  auto* pad = Gtk::make_managed<DialPad>();
  pad->set_margin_top(16);
  column->pack_start(*pad, false, false);
  scroller.add(*column);
  return &scroller;
}

}  // namespace qv::calls
