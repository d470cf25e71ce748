/*
 * Stacks the section's label and a muted line below it in a vertical scroller; both texts are
 * translated once, during the call, and do not follow a later language change.
 */
#include "app/settings/settings_ui_pending_pages.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/settings/settings_index.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::settings {

Gtk::Widget* buildPendingSettingsPage(core::SettingsSection section) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  // These margins equal those of SettingsScrollingPage, so the title starts where the first card
  // of such a page would.
  column->set_margin_start(28);
  column->set_margin_end(28);
  column->set_margin_top(24);
  column->set_margin_bottom(20);
  auto* title = ui::makeText(settingsSectionLabel(section), 14, 500);
  title->set_xalign(0);
  column->pack_start(*title, false, false);
  auto* note = ui::makeText(ui::translateText("Sắp ra mắt"), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  column->pack_start(*note, false, false);
  scroller->add(*column);
  return scroller;
}

}  // namespace qv::settings
