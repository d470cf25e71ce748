/*
 * Loads one picture and paints it scaled into its widget. The constructor takes it from the image
 * cache at once or starts a load that ends in arrived(), which records the image, sets the state
 * and tells the owner. Drawing and height requests both work from the kept pixbuf, so they have
 * nothing to show or measure until it is there.
 */
#include "app/editor/blocks/editor_blocks_image_picture.h"

#include <gdkmm/general.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::editor {

RichPicture::RichPicture(const PictureSource& source, Fit fit, double radius, std::function<void(State)> onState)
    : fit_(fit), radius_(radius), onState_(std::move(onState)) {
  // Without a window of its own, so the pointer over it stays over the block that holds it.
  set_has_window(false);
  // The load may end after the widget is gone and the lambda holds a bare this, hence whileAlive
  // around it.
  auto done = whileAlive(*this, [this](const ImageCache::Image& image) { arrived(image); });
  switch (source.kind) {
    case PictureSource::Kind::network:
      if (auto kept = ImageCache::instance().get(source.address)) {
        image_ = kept;
        state_ = State::loaded;
      } else {
        ui::loadNetworkPicture(source.address, done);
      }
      break;
    case PictureSource::Kind::file:
      if (auto kept = ImageCache::instance().get(source.address)) {
        image_ = kept;
        state_ = State::loaded;
      } else {
        ImageCache::instance().load(source.address, done);
      }
      break;
    case PictureSource::Kind::none:
      // Failed from the start and without a call of onState, so the owner has to read state()
      // after construction.
      state_ = State::failed;
      break;
  }
}

// Empty while loading and after a failure.
std::optional<std::pair<int, int>> RichPicture::naturalSize() const {
  if (!image_) return std::nullopt;
  return std::make_pair(image_->get_width(), image_->get_height());
}

void RichPicture::followShape(int fallback) {
  shapeFallback_ = fallback;
  queue_resize();
}

Gtk::SizeRequestMode RichPicture::get_request_mode_vfunc() const {
  return shapeFallback_ ? Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH : Gtk::DrawingArea::get_request_mode_vfunc();
}

// The height follows the picture's proportions once it is known: 1600 by 900 at width 400 asks for
// 225. Fractions are cut off, and the result is at least 1.
void RichPicture::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  if (!shapeFallback_) return Gtk::DrawingArea::get_preferred_height_for_width_vfunc(width, minimum, natural);
  minimum = natural = *shapeFallback_;
  if (image_ && image_->get_width() > 0) {
    minimum = natural = std::max(1, static_cast<int>(double(width) * image_->get_height() / image_->get_width()));
  }
}

// A null image means the load failed. The callback comes last so that it already sees the new
// state and size.
void RichPicture::arrived(const Glib::RefPtr<Gdk::Pixbuf>& image) {
  image_ = image;
  state_ = image ? State::loaded : State::failed;
  queue_draw();
  if (shapeFallback_) queue_resize();
  if (onState_) onState_(state_);
}

// Fill scales each axis on its own and may distort; contain uses the smaller scale and centres. A
// 200 by 100 picture in a 300 by 100 box has scales 1.5 and 1, so contain draws it at 1 with 50 px
// free on either side. Small pictures are enlarged too.
bool RichPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!image_) return true;
  const double width = get_allocated_width(), height = get_allocated_height();
  const double iw = image_->get_width(), ih = image_->get_height();
  if (width <= 0 || height <= 0 || iw <= 0 || ih <= 0) return true;
  double sx = width / iw, sy = height / ih, x = 0, y = 0;
  if (fit_ == Fit::contain) {
    sx = sy = std::min(sx, sy);
    x = (width - iw * sx) / 2;
    y = (height - ih * sy) / 2;
  }
  ui::roundedRect(cr, x, y, iw * sx, ih * sy, radius_);
  // The clip is set before the scaling, so the corner radius stays in widget pixels whatever the
  // picture's size.
  cr->clip();
  cr->translate(x, y);
  cr->scale(sx, sy);
  Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
  cr->paint();
  return true;
}

}  // namespace qv::editor
