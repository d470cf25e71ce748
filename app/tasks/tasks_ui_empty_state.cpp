/*
 * Builds a centred column for a screen with nothing to show: a large icon, a title, and below them
 * a message and an action button where these are given.
 */
#include "app/tasks/tasks_ui_empty_state.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::tasks {

Gtk::Widget* buildTaskEmptyState(char32_t glyph, const std::string& title, const std::string& message,
                                 const std::string& actionLabel, std::function<void()> action) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_margin_top(48);
  box->set_margin_start(16);
  box->set_margin_end(16);
  box->pack_start(*ui::makeIcon(glyph, 40, "qv-fg-muted"), false, false);
  auto* heading = ui::makeText(title, 15, 600, "qv-fg-text");
  heading->set_line_wrap(true);
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  // A wrapping label still asks for a wide line when there is room; the limit in characters makes
  // the title break into a compact block.
  heading->set_max_width_chars(40);
  box->pack_start(*heading, false, false);
  if (!message.empty()) {
    auto* text = ui::makeText(message, 12.5, 400, "qv-fg-muted");
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_max_width_chars(48);
    box->pack_start(*text, false, false);
  }
  // The button needs both a label and a function; with either one missing it is left out. It
  // carries the refresh icon whatever the label says.
  if (!actionLabel.empty() && action) {
    auto* button = ui::buildCompactActionButton(actionLabel, std::move(action), true, ui::glyph::refresh);
    button->set_halign(Gtk::ALIGN_CENTER);
    button->set_margin_top(6);
    box->pack_start(*button, false, false);
  }
  return box;
}

}  // namespace qv::tasks
