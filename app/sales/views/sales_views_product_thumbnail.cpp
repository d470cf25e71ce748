/*
 * Shows a product's picture as a stack of two pages, a placeholder widget and a canvas that paints
 * the decoded image. An address goes to the image cache for a local file, the file to the picture
 * loader for a decode, and the result to display(), which picks the page. Both asynchronous steps
 * carry the generation number they started with, so a reply that belongs to an earlier address is
 * ignored.
 */
#include "app/sales/views/sales_views_product_thumbnail.h"

#include <algorithm>
#include <utility>

#include "app/ui_kit/ui_kit_fitted_picture.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::sales {

namespace thumbnail {

constexpr char kPlaceholderPage[] = "placeholder";
constexpr char kPicturePage[] = "picture";

class PlaceholderGlyph : public Gtk::DrawingArea {
 public:
  explicit PlaceholderGlyph(double glyphPx) : glyphPx_(glyphPx) {}

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::drawCentredIcon(*this, cr, ui::glyph::productCatalogue, get_allocated_width() / 2.0,
                        get_allocated_height() / 2.0, glyphPx_, ui::AppPalette::of(*this).muted.withOpacity(0.4));
    return true;
  }

 private:
  double glyphPx_;
};

}  // namespace thumbnail

Gtk::Widget* makeProductPicturePlaceholder(double glyphPx) {
  return Gtk::make_managed<thumbnail::PlaceholderGlyph>(glyphPx);
}

ProductThumbnail::ProductThumbnail(std::shared_ptr<ProductImageCache> cache, const std::string& url, int width,
                                   int height, PictureFit fit, Gtk::Widget* placeholder)
    : cache_(std::move(cache)), url_(url), width_(width), fit_(fit) {
  set_size_request(width, height);
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  // Half the shorter side, but at least 12 px: a 40 by 56 box gets a glyph of 20, a 16 by 16 box
  // one of 12.
  if (!placeholder) placeholder = makeProductPicturePlaceholder(std::max(12, std::min(width, height) / 2));
  add(*placeholder, thumbnail::kPlaceholderPage);
  add(canvas_, thumbnail::kPicturePage);
  placeholder->show();
  canvas_.show();
  // Both pages are shown first, because a GtkStack does not switch to a hidden child.
  set_visible_child(thumbnail::kPlaceholderPage);
  loadImage();
}

void ProductThumbnail::setUrl(const std::string& url) {
  if (url == url_) return;
  url_ = url;
  display({});
  loadImage();
}

void ProductThumbnail::loadImage() {
  // Raised before the early returns, so replies for the previous address are dropped even when the
  // new one leads to no load.
  const int generation = ++generation_;
  path_ = cache_ ? cache_->cachedPath(url_) : std::nullopt;
  if (path_) return decode(generation);
  if (!cache_ || !url_.starts_with("http")) return;
  cache_->resolve(url_, whileAlive(*this, [this, generation](std::optional<std::string> path) {
                    // An answer for an address the view no longer shows is dropped.
                    if (generation != generation_ || !path) return;
                    path_ = std::move(path);
                    decode(generation);
                  }));
}

void ProductThumbnail::decode(int generation) {
  // A 48 px box at scale factor 2 is decoded 96 px wide. The width is part of the key, so decodes
  // of one file at different sizes stay apart.
  const int decodeWidth = width_ * std::max(1, get_scale_factor());
  ui::loadPictureAtWidth(*path_ + "@" + std::to_string(decodeWidth), *path_, decodeWidth,
                         whileAlive(*this, [this, generation](const ImageCache::Image& image, bool) {
                           if (generation == generation_) display(image);
                         }));
}

void ProductThumbnail::display(const ImageCache::Image& image) {
  picture_ = image;
  set_visible_child(picture_ ? thumbnail::kPicturePage : thumbnail::kPlaceholderPage);
  canvas_.queue_draw();
}

bool ProductThumbnail::Picture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!owner_.picture_) return true;
  const double w = get_allocated_width(), h = get_allocated_height();
  cr->rectangle(0, 0, w, h);
  // In cover mode the picture reaches past the box, and the clip cuts what lies outside.
  cr->clip();
  ui::paintFitted(cr, owner_.picture_, w, h, owner_.fit_ == PictureFit::cover);
  return true;
}

}  // namespace qv::sales
