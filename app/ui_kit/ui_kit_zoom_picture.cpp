/*
 * Draws one pixbuf fitted into the widget's area and lets the wheel and a left-button drag change
 * scale_ and the offsets. Together these map a point p of the unzoomed area to offset + scale_ *
 * p. Scroll events reach zoomAt and drag motion reaches panBy; both finish with clampOffset and a
 * redraw, and on_draw applies the mapping. coversPoint repeats the same arithmetic for hit tests,
 * so the two must change together.
 */
#include "app/ui_kit/ui_kit_zoom_picture.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
constexpr double kWheelStep = 1.1;
}

ZoomPicture::ZoomPicture(Glib::RefPtr<Gdk::Pixbuf> picture) : picture_(std::move(picture)) {
  add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
             Gdk::POINTER_MOTION_MASK);
  set_hexpand(true);
  set_vexpand(true);
}

void ZoomPicture::zoomAt(double factor, double x, double y) {
  // At a limit next equals scale_, so the offsets below come out unchanged. Both offsets need the
  // old scale_, which is why it is assigned after them. With offset 0, scale 1, factor 1.1 and x
  // 100, offsetX_ becomes 100 - 100 * 1.1 = -10.
  const double next = std::clamp(scale_ * factor, kMinScale, kMaxScale);
  // The point under the pointer stays where it is.
  offsetX_ = x - (x - offsetX_) * next / scale_;
  offsetY_ = y - (y - offsetY_) * next / scale_;
  scale_ = next;
  clampOffset();
  queue_draw();
}

void ZoomPicture::panBy(double dx, double dy) {
  offsetX_ += dx;
  offsetY_ += dy;
  clampOffset();
  queue_draw();
}

void ZoomPicture::clampOffset() {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // Zoomed out, the picture stays centred; zoomed in, the area stays covered by the zoomed area.
  auto clampAxis = [this](double& offset, double extent) {
    const double zoomed = extent * scale_;
    // For an extent of 400, scale 0.8 gives 320 and a fixed offset of 40, while scale 2 gives 800
    // and offsets from -400 to 0.
    offset = zoomed <= extent ? (extent - zoomed) / 2 : std::clamp(offset, extent - zoomed, 0.0);
  };
  clampAxis(offsetX_, w);
  clampAxis(offsetY_, h);
}

// Needs a non-null picture_; both callers test it first. An 800x600 area with a 1000x500 picture
// gives min(0.8, 1.2, 1) = 0.8 at scale factor 1, and the cap of 0.5 at scale factor 2.
double ZoomPicture::baseScale() const {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // Decoded for device pixels, so at most its own size in them; fitted inside, never enlarged.
  const double device = std::max(1, get_scale_factor());
  return std::min({w / picture_->get_width(), h / picture_->get_height(), 1.0 / device});
}

bool ZoomPicture::coversPoint(double x, double y) const {
  if (!picture_) return false;
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const double base = baseScale();
  const double left = offsetX_ + scale_ * (w - picture_->get_width() * base) / 2;
  const double top = offsetY_ + scale_ * (h - picture_->get_height() * base) / 2;
  return x >= left && y >= top && x < left + scale_ * picture_->get_width() * base &&
         y < top + scale_ * picture_->get_height() * base;
}

bool ZoomPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!picture_) return true;
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const double pw = picture_->get_width();
  const double ph = picture_->get_height();
  const double base = baseScale();
  cr->translate(offsetX_, offsetY_);
  cr->scale(scale_, scale_);
  cr->translate((w - pw * base) / 2, (h - ph * base) / 2);
  cr->scale(base, base);
  Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
  cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_GOOD);
  cr->paint();
  return true;
}

bool ZoomPicture::on_scroll_event(GdkEventScroll* event) {
  double dy = 0;
  if (event->direction == GDK_SCROLL_UP) dy = -1;
  if (event->direction == GDK_SCROLL_DOWN) dy = 1;
  if (event->direction == GDK_SCROLL_SMOOTH) dy = event->delta_y;
  if (dy == 0) return false;  // sideways turns page
  // One notch up gives 1.1, one down about 0.91, so equal turns up and down cancel out unless a
  // limit cuts in.
  zoomAt(std::pow(kWheelStep, -dy), event->x, event->y);
  return true;
}

bool ZoomPicture::on_button_press_event(GdkEventButton* event) {
  // At scale 1 or below clampOffset fixes the offset, so there is nothing to drag and the press is
  // left to other handlers.
  if (event->button != 1 || scale_ <= 1) return false;
  dragging_ = true;
  lastX_ = event->x;
  lastY_ = event->y;
  return true;
}

bool ZoomPicture::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1 || !dragging_) return false;
  dragging_ = false;
  return true;
}

bool ZoomPicture::on_motion_notify_event(GdkEventMotion* event) {
  if (!dragging_) return false;
  panBy(event->x - lastX_, event->y - lastY_);
  lastX_ = event->x;
  lastY_ = event->y;
  return true;
}

}  // namespace qv::ui
