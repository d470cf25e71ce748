/*
 * Draws a label as a rounded pill tinted with the palette's accent, in a compact or a regular
 * size, and exposes its text to assistive tools.
 */
#include "app/chat/info/info_stand_ins.h"

#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

LabelChip::LabelChip(std::string label, bool compact)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), label_(std::move(label)) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, compact ? 4 : 6,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.13), ui::status::clear, 0, 20}; },
      compact ? ui::Padding{6, 1, 6, 1} : ui::Padding{9, 4, 9, 4});
  // Reads label_, because the parameter was moved from in the initializer list.
  pill->content().pack_start(*ui::makeText(label_, compact ? 10.5 : 12.5, 500, "qv-fg-accent"), false, false);
  setAccessible(*this, label_, AccessibleRole::label);
  pack_start(*pill, false, false);
}

}  // namespace qv::chat
