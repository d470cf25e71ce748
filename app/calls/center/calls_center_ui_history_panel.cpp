/*
 * Lays out the tab header, the filters of the history tab and one body below them. The chosen tab,
 * direction and scope live in shared holders, not in the panel: build() watches them, a tap sets
 * them, and the change brings a new build. Permissions decide which tabs and filters exist at all.
 * The list bodies watch their own loads, so the reload button only has to invalidate those
 * providers.
 */
#include "app/calls/center/calls_center_ui_history_panel.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_history_lists.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_pill_toggle.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::calls {

using ui::translateText;

namespace {

// Strict on purpose of access: only the boolean true grants. The object check comes before the
// lookup, so a null or any other non-object counts as not granted, and a missing key falls back to
// a null Json, which does not equal true.
bool granted(const Json& permissions, const char* key) {
  return permissions.is_object() && permissions.value(key, Json()) == Json(true);
}

// One header tab: the label, an optional count and an underline, all inside a single tappable
// region. The name also prefixes its parts, so "history-tab-1" gives "history-tab-1-badge" and
// "history-tab-1-badge-count".
Gtk::Widget* tabButton(const std::string& label, bool active, int badge, const std::string& name,
                       std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pageTab, std::move(onTap));
  region->set_name(name);
  ui::useHandCursor(*region);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->set_margin_start(4);
  line->set_margin_end(4);
  line->set_margin_top(12);
  line->set_margin_bottom(10);
  line->pack_start(*ui::makeText(label, 13.5, active ? 500 : 400, active ? "qv-fg-accent" : "qv-fg-muted"), false,
                   false);
  // Zero means no badge, which is how the history tab, having nothing to count, asks for none.
  if (badge > 0) {
    auto* pill = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                   ui::tintedLook(ui::status::alert, 1, 9), ui::Padding{6, 0, 6, 1});
    pill->set_name(name + "-badge");
    pill->set_valign(Gtk::ALIGN_CENTER);
    Gtk::Label* count = ui::makeColouredText(std::to_string(badge), 11, 600, ui::status::white);
    count->set_name(name + "-badge-count");
    pill->content().pack_start(*count, false, false);
    line->pack_start(*pill, false, false);
  }
  column->pack_start(*line, false, false);
  // Present on inactive tabs too, only painted clear, so that switching tabs does not change the
  // header's height. The painter captures active by value because it is called with a palette
  // after this function has returned.
  auto* underline = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [active](const ui::AppPalette& p) { return ui::BoxDecoration{active ? p.accent : ui::status::clear, ui::status::clear, 0, 1}; });
  underline->set_size_request(-1, 2);
  column->pack_start(*underline, false, false);
  region->add(*column);
  return region;
}

}  // namespace

// Only 2 without the permission is changed, to 0; 1 stays 1, and 2 with the permission stays 2.
// Any other number passes through, and the panel treats it as the history tab. The stored value is
// not rewritten, so the appointments tab comes back if the permission does.
int effectiveHistoryTab(int stored, bool schedule) { return stored == 2 && !schedule ? 0 : stored; }

CallHistoryPanel::CallHistoryPanel(bool compact) : compact_(compact) {
  set_name("call-history-panel");
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* CallHistoryPanel::build() {
  const std::string direction = watch(callHistoryDirectionProvider);
  const std::string scopeValue = watch(callHistoryScopeProvider);
  const Json permissions = watch(callCenterProvider).permissions;
  const bool historyAll = granted(permissions, "history_all");
  const bool schedule = granted(permissions, "schedule");
  // Watched whichever tab is open, because the badge on the second tab has to follow the load.
  // Until a value is there the count is 0 and the badge stays hidden.
  const CallListLoad callbacks = watch(callBacksProvider);
  const int callbackCount = callbacks.value ? static_cast<int>(callbacks.value->size()) : 0;
  const int tab = effectiveHistoryTab(watch(callHistoryTabProvider), schedule);
  // Without the permission the stats are not asked for at all, and the count is 0.
  const int appointments = schedule ? appointmentBadgeCount(appointmentStats()) : 0;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  // The compact form differs only in its side margins: 12 and 8 here instead of 20 and 16, and 12
  // instead of 20 around the filters.
  header->set_margin_start(compact_ ? 12 : 20);
  header->set_margin_end(compact_ ? 8 : 16);
  // Active for everything except 1 and 2, not just for 0, so an unexpected stored number still
  // marks a tab. The filters and the body below use the same split; all three have to change
  // together.
  header->pack_start(*tabButton(translateText("Lịch sử cuộc gọi"), tab != 1 && tab != 2, 0, "history-tab-0",
                                [this] { scope().set(callHistoryTabProvider, 0); }),
                     false, false);
  header->pack_start(*tabButton(translateText("Cần gọi lại"), tab == 1, callbackCount, "history-tab-1",
                                [this] { scope().set(callHistoryTabProvider, 1); }),
                     false, false);
  if (schedule) {
    header->pack_start(*tabButton(translateText("Lịch hẹn tư vấn"), tab == 2, appointments, "history-tab-2",
                                  [this] { scope().set(callHistoryTabProvider, 2); }),
                       false, false);
  }
  Gtk::Button* settings = ui::makeIconButton(ui::glyph::settings, 18, translateText("Cài đặt gọi tự động (người gọi / AI gọi)"));
  settings->set_name("history-settings");
  settings->set_valign(Gtk::ALIGN_CENTER);
  settings->signal_clicked().connect([this] { openSettings(); });
  // Children packed from the end go from the outside in: the settings button, packed first, stands
  // at the far right, and the reload button to its left.
  header->pack_end(*settings, false, false);
  Gtk::Button* reload = ui::makeIconButton(ui::glyph::syncMarker, 18, translateText("Tải lại"));
  reload->set_name("history-reload");
  reload->set_valign(Gtk::ALIGN_CENTER);
  // Reloads the data behind every tab, not just the open one, so the badges are refreshed along
  // with the list on show.
  reload->signal_clicked().connect([this] {
    Scope& here = scope();
    here.invalidate(callHistoryProvider);
    here.invalidate(callBacksProvider);
    reloadAppointments();
  });
  header->pack_end(*reload, false, false);
  column->pack_start(*header, false, false);
  auto* rule = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, ui::status::clear, 0, 0}; });
  rule->set_size_request(-1, 1);
  column->pack_start(*rule, false, false);

  if (tab != 1 && tab != 2) {
    auto* filters = Gtk::make_managed<ui::WrapRow>(6, 6);
    filters->set_name("history-filters");
    filters->set_margin_start(compact_ ? 12 : 20);
    filters->set_margin_end(compact_ ? 12 : 20);
    filters->set_margin_top(10);
    // The first of each pair is the value stored in the direction holder, compared with the
    // current one and used in the chip's name; the second is only the visible text. A stored
    // direction outside these four leaves no chip marked.
    const std::vector<std::pair<std::string, std::string>> chips{{"all", translateText("Tất cả")},
                                                                 {"inbound", translateText("Gọi đến")},
                                                                 {"outbound", translateText("Gọi đi")},
                                                                 {"missed", translateText("Nhỡ")}};
    for (const auto& [key, label] : chips) {
      // key = key makes a copy of its own: C++17 does not let a lambda capture a structured
      // binding by name, and chips is gone when the tap comes.
      auto* chip = Gtk::make_managed<ui::FilterToggleChip>(label, key == direction, [this, key = key] {
        scope().set(callHistoryDirectionProvider, key);
      });
      chip->set_name("history-direction-" + key);
      filters->add(*chip);
    }
    // Without the permission only the toggle is missing; the stored scope is left as it is.
    if (historyAll) {
      filters->add(*Gtk::make_managed<ui::PillToggle>(
          scopeValue, std::vector<std::pair<std::string, std::string>>{{"mine", translateText("Của tôi")},
                                                                       {"all", translateText("Cả công ty")}},
          [this](const std::string& key) { scope().set(callHistoryScopeProvider, key); }));
    }
    column->pack_start(*filters, false, false);
  }
  // Only the open tab's body is made, from the tab already corrected for the permission, so
  // buildAppointments() is not reached without it.
  Gtk::Widget* body = nullptr;
  if (tab == 1) {
    body = Gtk::make_managed<CallbacksList>();
  } else if (tab == 2) {
    body = buildAppointments();
  } else {
    body = Gtk::make_managed<CallHistoryList>();
  }
  // Set here for whichever body was chosen, so it takes all the height left under the header and
  // filters.
  body->set_vexpand(true);
  column->pack_start(*body, true, true);
  return column;
}

}  // namespace qv::calls
