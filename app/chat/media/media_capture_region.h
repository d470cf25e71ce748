// The picture surface of a region capture: the screenshot decoded off the interface thread (a
// spinner until then, and for good when it cannot be decoded), drawn as large as fits with its
// proportions and centred, with the selection a drag spans painted over it. The crop step reads
// the selection and the size the picture is shown at. The decoded picture goes with the surface.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_painter_marks.h"

namespace qv::chat {

struct CapturePoint {
  double x = 0, y = 0;
  bool operator==(const CapturePoint&) const = default;
};

struct CaptureSize {
  double width = 0, height = 0;
  bool operator==(const CaptureSize&) const = default;
};

// The largest size with the picture's proportions that fits into the space ("contain").
CaptureSize fitContain(CaptureSize picture, CaptureSize space);

// The rectangle spanned by two points, or none while either is missing.
std::optional<ui::PaintRect> spannedRect(const std::optional<CapturePoint>& a, const std::optional<CapturePoint>& b);

class CaptureRegionSurface : public Gtk::Stack {
 public:
  explicit CaptureRegionSurface(std::string screenshotPath);

  // The decoded screenshot; none until it is loaded.
  const Glib::RefPtr<Gdk::Pixbuf>& image() const { return image_; }
  bool loaded() const { return static_cast<bool>(image_); }
  // Emitted once the screenshot is decoded and shown (the confirm step is enabled from then).
  sigc::signal<void()>& signalLoaded() { return loaded_; }
  // Emitted whenever a drag moves the selection.
  sigc::signal<void()>& signalSelectionChanged() { return selectionChanged_; }

  // Points in the coordinates of the shown picture; none until the first drag.
  const std::optional<CapturePoint>& dragStart() const { return dragStart_; }
  const std::optional<CapturePoint>& dragEnd() const { return dragEnd_; }
  std::optional<ui::PaintRect> selectedRect() const { return spannedRect(dragStart_, dragEnd_); }
  // The size the picture is drawn at, set at every layout; none before the first.
  const std::optional<CaptureSize>& shownSize() const { return shownSize_; }
  // The shown picture's top-left corner inside the surface.
  CapturePoint pictureOrigin() const;

 private:
  class Picture;
  void setImage(Glib::RefPtr<Gdk::Pixbuf> image);
  void layOut(int width, int height);
  bool pressed(GdkEventButton* event);
  bool moved(GdkEventMotion* event);
  bool released(GdkEventButton* event);
  bool insidePicture(double x, double y) const;

  Gtk::Spinner spinner_;
  Glib::RefPtr<Gdk::Pixbuf> image_;
  sigc::signal<void()> loaded_;
  sigc::signal<void()> selectionChanged_;
  Picture* picture_ = nullptr;
  std::optional<CapturePoint> dragStart_, dragEnd_;
  std::optional<CaptureSize> shownSize_;
  // The press that may become a drag, in surface coordinates.
  std::optional<CapturePoint> press_;
  bool dragging_ = false;
};

}  // namespace qv::chat
