/*
 * Looks up a platform key's brand colour and letter and paints them as a square with a centred
 * mark. The style is read twice: the painter captures the colour, and the label takes the letter.
 */
#include "app/ai/platform/pieces/pieces_publish_logo.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai_review.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

namespace brand = ui::publishTarget;

PublishTargetStyle publishTargetStyle(const std::string& platform) {
  if (platform == "facebook") return {brand::facebook, "f"};
  if (platform == "zalo") return {brand::zalo, "Z"};
  if (platform == "instagram") return {brand::instagram, "◎"};
  if (platform == "threads") return {brand::threads, "@"};
  if (platform == "wordpress") return {brand::wordpress, "W"};
  return {brand::website, "⌂"};
}

PublishTargetLogo::PublishTargetLogo(const std::string& platform, int size)
    : ui::PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0,
                     [colour = publishTargetStyle(platform).colour, size](const ui::AppPalette&) {
                       // The last value grows with the logo, 14 at a size of 50, so the shape
                       // keeps its proportions.
                       return ui::BoxDecoration{colour, ui::status::clear, 0, 0.28 * size};
                     }) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  const PublishTargetStyle style = publishTargetStyle(platform);
  // Only the exact key "website" gets the globe; an unknown or empty key shows the letter "⌂".
  Gtk::Label* mark = platform == "website" ? ui::makeColouredIcon(ui::glyph::richGlobe, 0.56 * size, ui::status::white)
                                           : ui::makeColouredText(style.letter, 0.5 * size, 800, ui::status::white, false);
  mark->set_halign(Gtk::ALIGN_CENTER);
  mark->set_valign(Gtk::ALIGN_CENTER);
  content().pack_start(*mark, true, true);
  // An empty key would leave the image unnamed, so it is announced as "website".
  setAccessible(*this, platform.empty() ? "website" : platform, AccessibleRole::image);
}

}  // namespace qv::ai
