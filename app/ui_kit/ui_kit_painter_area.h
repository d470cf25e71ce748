// A drawing area that shows one painter and repaints when a new painter asks for it.
//
//   auto* icon = Gtk::make_managed<qv::ui::PainterArea<qv::ui::SeoStatusIconPainter>>(
//       qv::ui::SeoStatusIconPainter(qv::ui::SeoLevel::good), 18, 18);
//   icon->setPainter(qv::ui::SeoStatusIconPainter(qv::ui::SeoLevel::bad));  // repaints
#pragma once

#include <gtkmm/drawingarea.h>

#include <utility>

namespace qv::ui {

template <class Painter>
class PainterArea : public Gtk::DrawingArea {
 public:
  // width or height -1: no size request on that side (the area fills what it gets).
  explicit PainterArea(Painter painter, int width = -1, int height = -1) : painter_(std::move(painter)) {
    set_size_request(width, height);
  }

  const Painter& painter() const { return painter_; }
  // Takes painter; repaints only when it differs from the previous one by its repaint rule.
  void setPainter(Painter painter) {
    const bool repaint = painter.shouldRepaint(painter_);
    painter_ = std::move(painter);
    if (repaint) queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    painter_.paint(cr, get_allocated_width(), get_allocated_height());
    return true;
  }

 private:
  Painter painter_;
};

}  // namespace qv::ui
