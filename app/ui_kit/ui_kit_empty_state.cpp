/*
 * Stacks an icon, a wrapped title and, where given, a message and an action in a centred column
 * whose requested width is capped.
 */
#include "app/ui_kit/ui_kit_empty_state.h"

#include <gtkmm/label.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

EmptyStateView::EmptyStateView(char32_t glyph, const std::string& title, const std::string& message, Gtk::Widget* action,
                               int maxWidthPx)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), maxWidthPx_(maxWidthPx) {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_margin_top(24);
  set_margin_bottom(24);
  set_margin_start(16);
  set_margin_end(16);
  auto* icon = makeIcon(glyph, 34, "qv-fg-muted");
  icon->set_opacity(0.4);
  pack_start(*icon, false, false);
  auto* heading = makeText(title, 15, 500, "qv-fg-text");
  heading->set_line_wrap(true);
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  heading->set_xalign(0.5);
  // Limits the width the wrapped title asks for, so a long title grows in lines and not in width.
  heading->set_max_width_chars(36);
  heading->set_margin_top(12);
  pack_start(*heading, false, false);
  // An empty message adds no label, so neither its line nor its top margin leaves a gap.
  if (!message.empty()) {
    auto* text = makeText(message, 12.5, 400, "qv-fg-muted");
    setLineHeight(*text, 1.4);
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_xalign(0.5);
    text->set_max_width_chars(44);
    text->set_margin_top(4);
    pack_start(*text, false, false);
  }
  if (action) {
    // Keeps the action at its own width; the default alignment would stretch it across the column.
    action->set_halign(Gtk::ALIGN_CENTER);
    action->set_margin_top(14);
    pack_start(*action, false, false);
  }
}

// Caps what the box would ask for: with a limit of 360, a natural width of 520 becomes 360, while
// 200 stays 200.
void EmptyStateView::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  // The texts wrap within the limit.
  minimum = std::min(minimum, maxWidthPx_);
  natural = std::min(natural, maxWidthPx_);
}

}  // namespace qv::ui
