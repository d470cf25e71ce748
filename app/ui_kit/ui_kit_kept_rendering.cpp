#include "app/ui_kit/ui_kit_kept_rendering.h"

#include <gtk/gtk.h>

#include "engine/toolkit/toolkit_child_window.h"

namespace qv::ui {
namespace {

constexpr const char* kOwnerKey = "qv-kept-rendering";

}  // namespace

KeptRendering::KeptRendering(Gtk::Widget* child) : dirty_(Cairo::Region::create()) {
  set_has_window(true);
  if (child) add(*child);
}

void KeptRendering::on_realize() {
  set_realized();
  GdkWindow* window = createOwnChildWindow(widget());
  gdk_window_set_pass_through(window, TRUE);
  // GDK calls this for every part of the window, or of a window inside it, that is to be drawn
  // again: what the child's widgets ask for, never what a sibling below asks for.
  g_object_set_data(G_OBJECT(window), kOwnerKey, this);
  gdk_window_set_invalidate_handler(window, &KeptRendering::onInvalidate);
  kept_.clear();
}

void KeptRendering::on_unrealize() {
  kept_.clear();
  dirty_ = Cairo::Region::create();
  if (GdkWindow* window = gtk_widget_get_window(widget())) {
    gdk_window_set_invalidate_handler(window, nullptr);
    g_object_set_data(G_OBJECT(window), kOwnerKey, nullptr);
  }
  Gtk::Bin::on_unrealize();
}

void KeptRendering::onInvalidate(GdkWindow* window, cairo_region_t* region) {
  auto* self = static_cast<KeptRendering*>(g_object_get_data(G_OBJECT(window), kOwnerKey));
  if (self) cairo_region_union(self->dirty_->cobj(), region);
}

void KeptRendering::on_size_allocate(Gtk::Allocation& allocation) {
  const Gtk::Allocation before = get_allocation();
  set_allocation(allocation);
  if (get_realized()) {
    gdk_window_move_resize(gtk_widget_get_window(widget()), allocation.get_x(), allocation.get_y(),
                           allocation.get_width(), allocation.get_height());
  }
  if (before.get_width() != allocation.get_width() || before.get_height() != allocation.get_height()) kept_.clear();
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    // The child's place is in this bin's own window.
    Gtk::Allocation inside(0, 0, allocation.get_width(), allocation.get_height());
    child->size_allocate(inside);
  }
}

bool KeptRendering::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  Gtk::Widget* child = get_child();
  if (!child) return false;
  GdkWindow* window = gtk_widget_get_window(widget());
  // Drawn elsewhere than on screen (a screenshot, the first frame off screen): draw it all.
  if (!get_realized() || !window || gdk_cairo_get_drawing_context(cr->cobj()) == nullptr) {
    propagate_draw(*child, cr);
    return false;
  }
  const int w = get_allocated_width(), h = get_allocated_height();
  if (w <= 0 || h <= 0) return false;
  if (kept_) {
    // A move to a screen of another scale makes the kept pixels the wrong size.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(kept_->cobj(), &sx, &sy);
    if (sx != gdk_window_get_scale_factor(window)) kept_.clear();
  }
  if (!kept_) {
    kept_ = Cairo::RefPtr<Cairo::Surface>(
        new Cairo::Surface(gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR_ALPHA, w, h), true));
    dirty_ = Cairo::Region::create(Cairo::RectangleInt{0, 0, w, h});
  }
  if (!dirty_->empty()) {
    // Taken first: a widget that asks to repaint while it draws asks for the next frame.
    const auto region = dirty_;
    dirty_ = Cairo::Region::create();
    auto kept = Cairo::Context::create(kept_);
    gdk_cairo_region(kept->cobj(), region->cobj());
    kept->clip();
    kept->set_operator(Cairo::OPERATOR_CLEAR);
    kept->paint();
    kept->set_operator(Cairo::OPERATOR_OVER);
    propagate_draw(*child, kept);
    ++childPaints_;
  }
  cr->set_source(kept_, 0, 0);
  cr->paint();
  return false;
}

}  // namespace qv::ui
