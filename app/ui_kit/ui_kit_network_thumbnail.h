// A square picture at a web address, cut to cover its tile with rounded corners. The tile shows
// the accent tint while the picture comes, and the image glyph on it when the picture cannot be
// fetched or decoded.
#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <string>

#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

// Paints picture over a w x h area, scaled to cover it and centred, the overflow cut.
void paintPictureCovering(const Cairo::RefPtr<Cairo::Context>& cr, const ImageCache::Image& picture, double w, double h);

class NetworkThumbnail : public Gtk::DrawingArea {
 public:
  NetworkThumbnail(const std::string& url, int side, double radius);

  bool showsPicture() const { return static_cast<bool>(picture_); }
  bool broken() const { return broken_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double radius_;
  ImageCache::Image picture_;
  bool broken_ = false;
};

}  // namespace qv::ui
