// A bin that keeps what its child drew. Its child draws into a kept surface, and only the parts
// the child (or anything inside it) asks to repaint are drawn again; a repaint that comes from
// below, such as an animated backdrop behind a translucent form, composites the kept surface
// instead of running every widget's drawing and text layout again. Pointer input passes through
// it as if it were not there.
//
//   overlay->add_overlay(*Gtk::make_managed<qv::ui::KeptRendering>(form));
#pragma once

#include <cairomm/region.h>
#include <cairomm/surface.h>
#include <gtkmm/bin.h>

namespace qv::ui {

class KeptRendering : public Gtk::Bin {
 public:
  explicit KeptRendering(Gtk::Widget* child);

  // How many times the child drew into the kept surface (tests).
  int childPaints() const { return childPaints_; }

 protected:
  void on_realize() override;
  void on_unrealize() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  static void onInvalidate(GdkWindow* window, cairo_region_t* region);
  GtkWidget* widget() { return GTK_WIDGET(gobj()); }

  Cairo::RefPtr<Cairo::Surface> kept_;
  Cairo::RefPtr<Cairo::Region> dirty_;
  int childPaints_ = 0;
};

}  // namespace qv::ui
