/*
 * Draws a platform's mark in a square, from the style that ChannelPlatformTable gives for its key.
 * The constructor fixes the size and starts the picture if the style names one; the picture comes
 * from the image cache at once or through a later callback that asks for a redraw. on_draw then
 * has three outcomes: badge text on the platform's colour, the picture clipped to rounded corners,
 * or the bare colour when the picture failed.
 */
#include "app/channels/channels_ui_platform_icon.h"

#include <gdkmm/general.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::channels {
namespace {

constexpr double kPictureRadius = 0.22;  // of the size
constexpr double kBadgeRadius = 0.24;
// Short badges ("Zalo", "S") fill half the square; longer ones would overflow at that size.
constexpr std::size_t kShortBadgeCharacters = 6;
// At size 40, "Zalo" (4 characters) starts at 20 px, while a badge of 6 characters starts at 12
// px.
constexpr double kShortBadgeText = 0.5;
constexpr double kLongBadgeText = 0.3;
constexpr double kBadgeTextRoom = 0.84;  // of the square, for the badge text
constexpr int kBadgeWeight = 500;

// Counts characters, not bytes: an accented Vietnamese letter takes several bytes in UTF-8 but is
// one character.
std::size_t characterCount(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

}  // namespace

ui::AppColor platformColour(PlatformColour colour) {
  switch (colour) {
    case PlatformColour::zalo: return ui::channelKind::personZalo;
    case PlatformColour::facebook: return ui::channelKind::facebook;
    case PlatformColour::instagram: return ui::channelKind::instagram;
    case PlatformColour::ink: return ui::channelKind::tiktok;
    case PlatformColour::whatsapp: return ui::channelKind::whatsapp;
    case PlatformColour::telegram: return ui::channelKind::telegram;
    case PlatformColour::youtube: return ui::channelKind::youtube;
    case PlatformColour::map: return ui::channelKind::locationMap;
    case PlatformColour::website: return ui::channelKind::website;
    case PlatformColour::shopee: return ui::channelKind::shopee;
    // Leaves the switch for the neutral colour below, as does a value that no case names.
    case PlatformColour::other: break;
  }
  return ui::status::neutral;
}

PlatformIcon::PlatformIcon(const std::string& key, double size)
    : style_(ChannelPlatformTable::lookup(key)), size_(size) {
  // Widget sizes are whole pixels, so 20.5 asks for 21 and the drawing, which uses size_ itself,
  // is not cut off.
  const int side = static_cast<int>(std::ceil(size_));
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  setAccessible(*this, style_.name, AccessibleRole::image);
  if (style_.assetPath) loadPicture();
}

void PlatformIcon::loadPicture() {
  const std::string path = ui::assetPath(*style_.assetPath);
  if (path.empty()) {
    pictureFailed_ = true;
    return;
  }
  // A cached picture is there before the first draw, so no redraw has to be queued.
  if (ImageCache::Image cached = ImageCache::instance().get(path)) {
    picture_ = cached;
    return;
  }
  // The load may end after the icon is gone, so the callback is tied to the icon's life. An empty
  // image counts as a failure.
  ImageCache::instance().load(path, whileAlive(*this, [this](const ImageCache::Image& image) {
                                picture_ = image;
                                pictureFailed_ = !image;
                                queue_draw();
                              }));
}

double PlatformIcon::cornerRadius() const { return size_ * (style_.assetPath ? kPictureRadius : kBadgeRadius); }

double PlatformIcon::badgeTextSize() {
  if (!style_.badgeText) return 0;
  const double wanted =
      size_ * (characterCount(*style_.badgeText) < kShortBadgeCharacters ? kShortBadgeText : kLongBadgeText);
  // A short word at half the square ("Zalo") is wider than the square: it shrinks to keep a margin.
  const double room = size_ * kBadgeTextRoom;
  // Measured at the wanted size, then scaled in proportion. At size 40 the room is 33.6 px, so a
  // text 42 px wide at 20 px comes down to 16 px.
  const double width = ui::textWidth(*this, *style_.badgeText, wanted, kBadgeWeight);
  return width > room ? wanted * room / width : wanted;
}

bool PlatformIcon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppColor colour = platformColour(style_.colour);
  ui::roundedRect(cr, 0, 0, size_, size_, cornerRadius());
  if (style_.badgeText) {
    ui::setSource(cr, colour);
    cr->fill();
    ui::drawCentredText(*this, cr, *style_.badgeText, size_ / 2, size_ / 2, badgeTextSize(), kBadgeWeight,
                        ui::status::white);
    return true;
  }
  if (!picture_) {
    // A picture that cannot be read keeps the platform's colour in its place.
    if (pictureFailed_) {
      ui::setSource(cr, colour);
      cr->fill();
    }
    // Also reached while the picture is still loading: nothing is painted until the callback
    // queues a draw.
    return true;
  }
  // Confines the clip, the shift and the scale to the picture; the hairline below needs plain
  // widget coordinates.
  cr->save();
  cr->clip();
  // The smaller ratio fits the whole picture in the square, centred. A 200 x 100 picture at size
  // 40 scales by 0.2 to 40 x 20 and moves down 10 px.
  const double scale = std::min(size_ / picture_->get_width(), size_ / picture_->get_height());
  cr->translate((size_ - picture_->get_width() * scale) / 2, (size_ - picture_->get_height() * scale) / 2);
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
  // The filter belongs to the pattern just set as source, so it can only be chosen after that
  // call.
  if (auto pattern = Cairo::RefPtr<Cairo::SurfacePattern>::cast_dynamic(cr->get_source())) {
    pattern->set_filter(Cairo::FILTER_GOOD);
  }
  cr->paint();
  cr->restore();
  // Logos drawn on black would melt into a dark page: a hairline keeps their square visible.
  if (style_.colour == PlatformColour::ink && ui::isDarkAt(*this)) {
    // Inset by half a pixel, the 1 px line covers the outermost pixel inside the square instead of
    // straddling its edge.
    ui::roundedRect(cr, 0.5, 0.5, size_ - 1, size_ - 1, cornerRadius());
    ui::setSource(cr, ui::hairlineColor(*this));
    cr->set_line_width(1);
    cr->stroke();
  }
  return true;
}

}  // namespace qv::channels
