/*
 * Shows a still map with the point at the widget's centre. The constructor works out the four
 * tiles around the point and requests them; each arrives on its own, is stored in tiles_ and asks
 * for a redraw. Drawing uses whatever has arrived, so a missing tile just leaves the background
 * visible. The slot number 2 * row + column ties a request to its place in the drawing and must be
 * the same in both.
 */
#include "app/chat/cards/cards_map_preview.h"

#include <gdkmm/general.h>
#include <pangomm/layout.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::cards {

const StateHolder<std::string> mapTileServerProvider{"mapTileServerProvider", std::string(QV_MAP_TILE_SERVER_URL)};

namespace {

constexpr double kPinPx = 32;
constexpr double kAttributionPt = 8.5;

}  // namespace

MapTilePreview::MapTilePreview(double latitude, double longitude, ui::AppColor pin, std::string tileServer)
    : block_(mapTileBlock(latitude, longitude)), pin_(pin) {
  // mapTileAddress joins the zoom directly to the base, so the base has to end in a slash.
  if (!tileServer.empty() && tileServer.back() != '/') tileServer += '/';
  HttpHeaders headers;
  headers.set("User-Agent", kMapUserAgent);
  for (int r = 0; r < 2; ++r) {
    // Near the map's top or bottom edge a row can lie outside the world. Its slots stay empty and
    // are painted as background; columns need no such test because they wrap.
    if (!block_.validRow(r)) continue;
    for (int c = 0; c < 2; ++c) {
      const std::string url = mapTileAddress(tileServer, block_.column(c), block_.row(r));
      // The request can finish after the card is gone, so the callback is bound to this widget's
      // life through whileAlive.
      ui::loadNetworkPicture(url, whileAlive(*this, [this, index = 2 * r + c](const ImageCache::Image& image) {
                               tiles_[static_cast<std::size_t>(index)] = image;
                               if (image) queue_draw();
                             }),
                             headers);
    }
  }
}

void MapTilePreview::setPinColour(const ui::AppColor& pin) {
  // The card sets the colour at each rebuild, so an unchanged one returns early and costs no
  // redraw.
  if (pin == pin_) return;
  pin_ = pin;
  queue_draw();
}

int MapTilePreview::loadedTiles() const {
  int loaded = 0;
  for (const ImageCache::Image& tile : tiles_) loaded += tile ? 1 : 0;
  return loaded;
}

bool MapTilePreview::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  cr->save();
  cr->rectangle(0, 0, w, h);
  cr->clip();
  // One fill under all four tiles: a missing tile shows the theme's soft fill with no seams.
  ui::setSource(cr, ui::AppPalette::of(*this).softFill);
  cr->paint();
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      // Shifts the block so that the point falls on the centre: with w = 280 and offsetX = 179.2
      // the columns start at -39.2 and 216.8, and -39.2 + 179.2 = 140.
      const double left = w / 2 - block_.offsetX + kMapTileSize * c;
      const double top = h / 2 - block_.offsetY + kMapTileSize * r;
      const ImageCache::Image& tile = tiles_[static_cast<std::size_t>(2 * r + c)];
      if (!tile) continue;
      // Clip, shift and scale apply to one tile; without the matching restore they would add up
      // for the next.
      cr->save();
      cr->rectangle(left, top, kMapTileSize, kMapTileSize);
      cr->clip();
      cr->translate(left, top);
      // Fits an image of any size into the 256 px square; a 512 px tile is drawn at half scale.
      cr->scale(double(kMapTileSize) / tile->get_width(), double(kMapTileSize) / tile->get_height());
      Gdk::Cairo::set_source_pixbuf(cr, tile, 0, 0);
      cr->paint();
      cr->restore();
    }
  }
  // The pin and the credit come after the tiles, which would otherwise cover them.
  drawPin(cr, w, h);
  drawAttribution(cr, w, h);
  cr->restore();
  return true;
}

void MapTilePreview::drawPin(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
  // The glyph's box: its left edge at the centre less 14, its foot on the point.
  const double cx = w / 2 - 14 + kPinPx / 2, cy = h / 2 - kPinPx + kPinPx / 2;
  // A soft shadow: the glyph drawn faintly around a ring (cairo has no blur).
  const ui::AppColor shadow = ui::status::black.withOpacity(0.38 / 6);
  // Six copies, 60 degrees apart on a 2 px ring centred 2 px lower. Each has a sixth of the 0.38
  // opacity, so where all overlap the shadow reaches about 0.32.
  for (int i = 0; i < 6; ++i) {
    const double angle = i * M_PI / 3;
    ui::drawCentredIcon(*this, cr, ui::glyph::mapPin, cx + 2 * std::cos(angle), cy + 2 + 2 * std::sin(angle), kPinPx,
                        shadow);
  }
  ui::drawCentredIcon(*this, cr, ui::glyph::mapPin, cx, cy, kPinPx, pin_);
}

void MapTilePreview::drawAttribution(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
  auto layout = create_pango_layout("© OpenStreetMap");
  Pango::FontDescription font;
  font.set_family(ui::kTextFontFamily);
  // Pango sizes are whole numbers in units of 1/PANGO_SCALE point, so the half point survives the
  // cast.
  font.set_size(static_cast<int>(kAttributionPt * PANGO_SCALE));
  layout->set_font_description(font);
  int textW = 0, textH = 0;
  layout->get_pixel_size(textW, textH);
  // Over the tiles' light ground, dark; over the bare fill, the theme's muted ink.
  ui::setSource(cr, loadedTiles() > 0 ? ui::status::black.withOpacity(0.55) : ui::AppPalette::of(*this).muted);
  // Placed by its measured size, ending 6 px from the right edge and 4 px from the bottom whatever
  // the font's width.
  cr->move_to(w - 6 - textW, h - 4 - textH);
  layout->show_in_cairo_context(cr);
}

}  // namespace qv::cards
