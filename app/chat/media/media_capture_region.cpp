/*
 * Decodes a screenshot on a background job, shows it fitted and centred on a stack page, and turns
 * left-button drags over it into a selection rectangle. The nested drawing widget keeps no drag
 * state: it forwards pointer events and its allocation to the surface, and reads the picture,
 * shown size and origin back when it draws. Events arrive in the drawing widget's coordinates,
 * while drag points are stored relative to the shown picture's corner. A press is refused until
 * the picture is decoded and a layout has set the shown size.
 */
#include "app/chat/media/media_capture_region.h"

#include <gdkmm/cursor.h>
#include <gdkmm/general.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "app/core/core_background_task.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

CaptureSize fitContain(CaptureSize picture, CaptureSize space) {
  if (picture.width <= 0 || picture.height <= 0 || space.width <= 0 || space.height <= 0) return {};
  // The smaller ratio keeps both sides inside: 1920x1080 in 960x700 gives 0.5 and about 0.65, so
  // the result is 960x540. The ratio may exceed 1, so a small picture is enlarged.
  const double scale = std::min(space.width / picture.width, space.height / picture.height);
  return {picture.width * scale, picture.height * scale};
}

std::optional<ui::PaintRect> spannedRect(const std::optional<CapturePoint>& a, const std::optional<CapturePoint>& b) {
  if (!a || !b) return std::nullopt;
  // Minima and absolute differences make the drag's direction irrelevant: (50, 80) to (20, 100)
  // gives x 20, y 80, width 30, height 20.
  return ui::PaintRect{std::min(a->x, b->x), std::min(a->y, b->y), std::fabs(a->x - b->x), std::fabs(a->y - b->y)};
}

// Draws the picture at the shown size with the selection over it; repaints only when the
// selection changes (or the layout moves it).
class CaptureRegionSurface::Picture : public Gtk::DrawingArea {
 public:
  explicit Picture(CaptureRegionSurface& surface)
      : surface_(surface), painter_(std::nullopt, ui::AppPalette::light().accent) {
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
  }

  void setSelection(std::optional<ui::PaintRect> selection) {
    ui::CaptureRegionPainter next(selection, ui::AppPalette::of(*this).accent);
    // The comparison needs the old painter, so it comes before the assignment that replaces it.
    const bool repaint = next.shouldRepaint(painter_);
    painter_ = next;
    if (repaint) queue_draw();
  }

  void showCursor(bool crossHair) {
    // Without a window yet, nothing is recorded in crossHair_, so a later call still sets the
    // cursor.
    if (crossHair == crossHair_ || !get_window()) return;
    crossHair_ = crossHair;
    get_window()->set_cursor(crossHair ? Gdk::Cursor::create(get_display(), "crosshair")
                                       : Glib::RefPtr<Gdk::Cursor>());
  }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::DrawingArea::on_size_allocate(allocation);
    surface_.layOut(allocation.get_width(), allocation.get_height());
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const Glib::RefPtr<Gdk::Pixbuf>& image = surface_.image();
    if (!image || !surface_.shownSize()) return true;
    const CaptureSize shown = *surface_.shownSize();
    if (shown.width <= 0 || shown.height <= 0) return true;
    const CapturePoint origin = surface_.pictureOrigin();
    cr->save();
    cr->translate(origin.x, origin.y);
    cr->save();
    // The scale applies to the picture alone. The inner restore drops it, because the selection is
    // in shown pixels and would otherwise be shrunk or enlarged a second time.
    cr->scale(shown.width / image->get_width(), shown.height / image->get_height());
    Gdk::Cairo::set_source_pixbuf(cr, image, 0, 0);
    Cairo::RefPtr<Cairo::SurfacePattern>::cast_dynamic(cr->get_source())->set_filter(Cairo::FILTER_GOOD);
    cr->paint();
    cr->restore();
    painter_.paint(cr, shown.width, shown.height);
    cr->restore();
    return true;
  }

  bool on_button_press_event(GdkEventButton* event) override { return surface_.pressed(event); }
  bool on_motion_notify_event(GdkEventMotion* event) override { return surface_.moved(event); }
  bool on_button_release_event(GdkEventButton* event) override { return surface_.released(event); }

 private:
  CaptureRegionSurface& surface_;
  ui::CaptureRegionPainter painter_;
  bool crossHair_ = false;
};

CaptureRegionSurface::CaptureRegionSurface(std::string screenshotPath) {
  spinner_.set_size_request(32, 32);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.start();
  add(spinner_, "loading");
  picture_ = Gtk::make_managed<Picture>(*this);
  add(*picture_, "picture");
  set_visible_child(spinner_);
  core::runInBackground<Glib::RefPtr<Gdk::Pixbuf>>(
      [path = std::move(screenshotPath)] {
        try {
          return Gdk::Pixbuf::create_from_file(path);
        } catch (const Glib::Error&) {
          return Glib::RefPtr<Gdk::Pixbuf>();  // an undecodable screenshot keeps the spinner
        }
      },
      whileAlive(*this, [this](Glib::RefPtr<Gdk::Pixbuf>& image) { setImage(std::move(image)); }));
}

void CaptureRegionSurface::setImage(Glib::RefPtr<Gdk::Pixbuf> image) {
  // A failed decode stops here, so the loaded signal stays silent and the spinner page remains.
  if (!image || image->get_width() <= 0 || image->get_height() <= 0) return;
  image_ = std::move(image);
  // A stack switches just to a visible child, so the picture is shown first.
  picture_->show();
  set_visible_child(*picture_);
  spinner_.stop();
  // An allocation that came before the picture was ignored by layOut, so it is caught up here,
  // ahead of the loaded signal.
  if (picture_->get_allocated_width() > 1) layOut(picture_->get_allocated_width(), picture_->get_allocated_height());
  picture_->queue_draw();
  loaded_.emit();
}

void CaptureRegionSurface::layOut(int width, int height) {
  if (!image_) return;
  shownSize_ = fitContain({double(image_->get_width()), double(image_->get_height())}, {double(width), double(height)});
}

CapturePoint CaptureRegionSurface::pictureOrigin() const {
  if (!shownSize_ || !picture_) return {};
  // Half of the unused space goes on each side: 540 shown in a height of 700 puts the top at 80.
  return {(picture_->get_allocated_width() - shownSize_->width) / 2,
          (picture_->get_allocated_height() - shownSize_->height) / 2};
}

bool CaptureRegionSurface::insidePicture(double x, double y) const {
  if (!shownSize_) return false;
  const CapturePoint o = pictureOrigin();
  return x >= o.x && y >= o.y && x <= o.x + shownSize_->width && y <= o.y + shownSize_->height;
}

bool CaptureRegionSurface::pressed(GdkEventButton* event) {
  // Double and triple presses have their own event types and are not taken. The drag points stay
  // as they are, so a plain click keeps the earlier selection.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS || !insidePicture(event->x, event->y)) return false;
  press_ = CapturePoint{event->x, event->y};
  dragging_ = false;
  return true;
}

bool CaptureRegionSurface::moved(GdkEventMotion* event) {
  picture_->showCursor(insidePicture(event->x, event->y));
  if (!press_ || (event->state & GDK_BUTTON1_MASK) == 0) return false;
  const CapturePoint o = pictureOrigin();
  if (!dragging_) {
    // A drag starts once the pointer has moved past the desktop's threshold from the press.
    if (!gtk_drag_check_threshold(GTK_WIDGET(picture_->gobj()), int(press_->x), int(press_->y), int(event->x),
                                  int(event->y))) {
      return true;
    }
    dragging_ = true;
    // The selection starts at the press, not where the threshold was passed, so the first few
    // pixels are not lost.
    dragStart_ = CapturePoint{press_->x - o.x, press_->y - o.y};
  }
  // A pointer beyond the picture selects up to its edge: at y 700, with origin 80 and height 540,
  // 620 becomes 540. The shown size is set here, since press_ requires it and layOut never clears
  // it.
  dragEnd_ = CapturePoint{std::clamp(event->x - o.x, 0.0, shownSize_->width),
                          std::clamp(event->y - o.y, 0.0, shownSize_->height)};
  picture_->setSelection(selectedRect());
  selectionChanged_.emit();
  return true;
}

bool CaptureRegionSurface::released(GdkEventButton* event) {
  if (event->button != 1 || !press_) return false;
  // Just the press ends; the drag points stay, so the selection can be read after the release.
  press_.reset();
  dragging_ = false;
  return true;
}

}  // namespace qv::chat
