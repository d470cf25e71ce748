/*
 * Builds the whole section in its constructor: a header row with the title and the settings
 * button, above an appointment list that takes the remaining height. One translated title serves
 * as both the visible heading and the section's accessible name. The settings button opens its
 * dialog with the section as context, and the list runs on its own with no link back to the
 * section.
 */
#include "app/calls/center/calls_center_ui_appointments_section.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_ui_appointments.h"
#include "app/calls/center/calls_center_ui_dialer_settings.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::calls {

AppointmentsSection::AppointmentsSection() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  set_name("appointments-section");
  get_style_context()->add_class("qv-bg-page");
  set_hexpand(true);
  set_vexpand(true);
  const std::string title = ui::translateText("Tổng đài");
  setAccessible(*this, title, AccessibleRole::panel);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->set_margin_start(24);
  header->set_margin_end(20);
  header->set_margin_top(20);
  auto* heading = ui::makeText(title, 22, 700, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  header->pack_start(*heading, true, true);
  const std::string settingsLabel = ui::translateText("Cài đặt gọi tự động");
  Gtk::Button* settings = ui::makeIconButton(ui::glyph::settings, 19, settingsLabel);
  settings->set_name("autocall-settings-button");
  settings->set_tooltip_text(settingsLabel);
  settings->signal_clicked().connect([this] { showDialerSettingsDialog(*this); });
  header->pack_end(*settings, false, false);
  pack_start(*header, false, false);
  // False selects the 24 px side margins, in line with the header's start margin.
  pack_start(*Gtk::make_managed<AppointmentCallList>(false), true, true);
}

}  // namespace qv::calls
