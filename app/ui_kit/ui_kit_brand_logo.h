// The product's logo from the bundle's assets, decoded off the interface thread through the
// image cache. Its room is kept while it loads; without the file (or before the assets folder
// is set) it is hidden, and a missing file is reported once and not tried again.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

namespace qv::ui {

class BrandLogo : public Gtk::DrawingArea {
 public:
  // side: the logo's width and height in px.
  explicit BrandLogo(int side);
  bool hasPicture() const { return static_cast<bool>(picture_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void setPicture(const Glib::RefPtr<Gdk::Pixbuf>& decoded);

  int side_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;  // at the side times the scale factor
};

}  // namespace qv::ui
