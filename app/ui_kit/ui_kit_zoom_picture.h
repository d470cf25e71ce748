// A picture fitted inside its area ("contain", never enlarged past its own pixels at scale 1)
// that the wheel zooms around the pointer and a drag pans, between kMinScale and kMaxScale; the
// picture never leaves its area once zoomed in.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

namespace qv::ui {

class ZoomPicture : public Gtk::DrawingArea {
 public:
  static constexpr double kMinScale = 0.8;
  static constexpr double kMaxScale = 2.5;

  explicit ZoomPicture(Glib::RefPtr<Gdk::Pixbuf> picture);

  double scale() const { return scale_; }
  // Zooms by factor around the point (x, y) of the area, within the limits.
  void zoomAt(double factor, double x, double y);
  // Moves the zoomed picture by (dx, dy), kept inside the area.
  void panBy(double dx, double dy);
  // Whether the point (x, y) of the area lies on the drawn picture (not the space around it).
  bool coversPoint(double x, double y) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;

 private:
  void clampOffset();
  double baseScale() const;

  Glib::RefPtr<Gdk::Pixbuf> picture_;
  double scale_ = 1;
  double offsetX_ = 0;  // the zoomed area's origin relative to the area's
  double offsetY_ = 0;
  bool dragging_ = false;
  double lastX_ = 0;
  double lastY_ = 0;
};

}  // namespace qv::ui
