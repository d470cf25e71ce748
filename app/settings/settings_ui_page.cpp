/*
 * Puts the cards a page supplies in a column with margins, the column in a vertical scroller and
 * the scroller in a message bar host, which is the widget the view gets. The constructor's
 * language subscription marks the view dirty on each report, which leads to another build and so
 * to fresh cards. The two free functions serve the pages' rows and buttons and hold no state.
 */
#include "app/settings/settings_ui_page.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <utility>

#include "app/core/core_root_scope.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_settings_row.h"

namespace qv::settings {

namespace {
constexpr int kSideMargin = 28;
constexpr int kTopMargin = 24;
constexpr int kBottomSpace = 20;
}  // namespace

SettingsScrollingPage::SettingsScrollingPage()
    : language_(core::rootScope().listen(core::appLanguageProvider, [this](const std::string&) { markDirty(); })) {}

Gtk::Widget* SettingsScrollingPage::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->set_margin_start(kSideMargin);
  column->set_margin_end(kSideMargin);
  column->set_margin_top(kTopMargin);
  column->set_margin_bottom(kBottomSpace);
  for (Gtk::Widget* card : buildCards()) column->pack_start(*card, false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With sideways scrolling off, the scroller asks for at least the column's own minimum width, so
  // a card is not cut off at the side.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  scroller->add(*column);
  // Where the page's notices show ("Đã sao chép." of a copied path).
  auto* notices = Gtk::make_managed<ui::MessageBarHost>();
  notices->add(*scroller);
  return notices;
}

ui::SettingsTile* optionRow(std::string title, std::optional<std::string> subtitle, Gtk::Widget* trailing,
                                 std::optional<char32_t> glyph) {
  ui::SettingsTileFields fields;
  fields.title = std::move(title);
  fields.subtitle = std::move(subtitle);
  fields.trailing = trailing;
  fields.icon = glyph;
  return Gtk::make_managed<ui::SettingsTile>(std::move(fields));
}

void closeWindowThen(Gtk::Widget& from, std::function<void()> action) {
  // A widget outside a window is its own toplevel, so the cast gives null; then, as with a window
  // transient for none, nothing is closed and action still runs.
  auto* window = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  if (window && window->get_transient_for()) window->close();
  // After the window's own teardown, which it queues as it closes.
  Glib::signal_idle().connect_once(std::move(action));
}

}  // namespace qv::settings
