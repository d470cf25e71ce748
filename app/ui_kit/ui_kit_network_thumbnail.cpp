/*
 * Draws a tile in one of three states: waiting, picture or failed. The constructor starts the
 * load, its callback records the outcome and asks for a redraw, and on_draw picks what to paint
 * from those two fields.
 */
#include "app/ui_kit/ui_kit_network_thumbnail.h"

#include "app/ui_kit/ui_kit_fitted_picture.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

void paintPictureCovering(const Cairo::RefPtr<Cairo::Context>& cr, const ImageCache::Image& picture, double w, double h) {
  cr->save();
  cr->rectangle(0, 0, w, h);
  // A 200 x 100 picture covering 50 x 50 is scaled to 100 x 50, so 25 px on either side must be
  // cut.
  cr->clip();
  paintFitted(cr, picture, w, h, true);
  cr->restore();
}

NetworkThumbnail::NetworkThumbnail(const std::string& url, int side, double radius) : radius_(radius) {
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  // Fetched and decoded off the interface thread; the tile draws its tint meanwhile.
  loadNetworkPicture(url, whileAlive(*this, [this](const ImageCache::Image& image) {
                       picture_ = image;
                       // An empty image means failure; the flag tells it from still waiting, when
                       // picture_ is empty too.
                       broken_ = !image;
                       queue_draw();
                     }));
}

bool NetworkThumbnail::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  roundedRect(cr, 0, 0, w, h, radius_);
  // Stays in force for the tint and the picture, so both get the rounded corners.
  cr->clip();
  setSource(cr, palette.accent.withOpacity(0.12));
  cr->paint();
  if (picture_) {
    paintPictureCovering(cr, picture_, w, h);
  } else if (broken_) {
    drawCentredIcon(*this, cr, glyph::attachment, w / 2, h / 2, 14, palette.muted);
  }
  return true;
}

}  // namespace qv::ui
