#include "app/ui_kit/ui_kit_brand_logo.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/ui_kit/ui_kit_assets.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {
namespace {

// Paths that did not load: the cache has reported them once, and a later logo does not ask again.
std::set<std::string>& missingFiles() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

BrandLogo::BrandLogo(int side) : side_(side) {
  set_size_request(side_, side_);
  set_halign(Gtk::ALIGN_CENTER);
  set_no_show_all(true);
  setAccessible(*this, "Quorvel", AccessibleRole::image);
  const std::string path = assetPath(kBrandIconAsset);
  if (path.empty() || missingFiles().count(path)) return;
  set_visible(true);
  if (ImageCache::Image cached = ImageCache::instance().get(path)) {
    setPicture(cached);
    return;
  }
  ImageCache::instance().load(path, whileAlive(*this, [this, path](const ImageCache::Image& image) {
                                if (!image) {
                                  missingFiles().insert(path);
                                  set_visible(false);
                                  return;
                                }
                                setPicture(image);
                              }));
}

void BrandLogo::setPicture(const Glib::RefPtr<Gdk::Pixbuf>& decoded) {
  const int px = side_ * std::max(1, get_scale_factor());
  picture_ = decoded->get_width() == px && decoded->get_height() == px
                 ? decoded
                 : decoded->scale_simple(px, px, Gdk::INTERP_BILINEAR);
  queue_draw();
}

bool BrandLogo::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!picture_) return true;
  const double scale = static_cast<double>(side_) / picture_->get_width();
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
  cr->paint();
  return true;
}

}  // namespace qv::ui
