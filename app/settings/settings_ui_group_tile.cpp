/*
 * Paints a tinted rounded square with an icon on it, both coloured from style_, which setGroup
 * replaces.
 */
#include "app/settings/settings_ui_group_tile.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"

namespace qv::settings {

// The painter goes to the base class before style_ and tintOpacity_ are constructed, so it must
// not run until this constructor has set them.
GroupGlyphTile::GroupGlyphTile(int size, double glyphPx, double tintOpacity)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 0,
                     [this](const ui::AppPalette&) {
                       return ui::BoxDecoration{style_.colour.withOpacity(tintOpacity_), {0, 0, 0, 0}, 0, 8};
                     }),
      style_(notificationGroupStyle("")),
      tintOpacity_(tintOpacity) {
  set_size_request(size, size);
  set_valign(Gtk::ALIGN_START);
  set_halign(Gtk::ALIGN_START);
  glyph_ = ui::makeColouredIcon(style_.glyph, glyphPx, style_.colour);
  glyph_->set_halign(Gtk::ALIGN_CENTER);
  glyph_->set_valign(Gtk::ALIGN_CENTER);
  content().pack_start(*glyph_, true, true);
}

void GroupGlyphTile::setGroup(const std::string& groupName) {
  style_ = notificationGroupStyle(groupName);
  glyph_->set_text(ui::iconText(style_.glyph));
  ui::setTextColour(*glyph_, style_.colour);
  // The label is updated in place, but the background takes its colour from style_ when painted
  // and needs a redraw.
  queue_draw();
}

}  // namespace qv::settings
