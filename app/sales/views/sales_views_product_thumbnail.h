// The small picture of a product in the sales lists: the file the account's product image cache
// keeps for the picture's address, fitted inside the box, with a placeholder while there is no
// file or it is not a picture. Decoded off the interface thread at the box's width.
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/stack.h>

#include <memory>
#include <optional>
#include <string>

#include "app/sales/state/sales_image_cache.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::sales {

enum class PictureFit {
  contain,  // the whole picture, letter-boxed
  cover,    // the box filled, the overflow cut
};

// The placeholder of the sales lists: the product glyph in the muted text colour at 40 % opacity.
Gtk::Widget* makeProductPicturePlaceholder(double glyphPx);

class ProductThumbnail : public Gtk::Stack {
 public:
  // placeholder (managed; none: the product glyph) is shown while there is no picture.
  ProductThumbnail(std::shared_ptr<ProductImageCache> cache, const std::string& url, int width, int height,
                   PictureFit fit = PictureFit::contain, Gtk::Widget* placeholder = nullptr);

  // Another address: the old one's picture goes at once and its answers are dropped.
  void setUrl(const std::string& url);
  const std::string& url() const { return url_; }
  // The local file found for the address, and whether its picture is drawn.
  const std::optional<std::string>& path() const { return path_; }
  bool showsPicture() const { return static_cast<bool>(picture_); }

 private:
  class Picture : public Gtk::DrawingArea {
   public:
    explicit Picture(ProductThumbnail& owner) : owner_(owner) {}

   protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

   private:
    ProductThumbnail& owner_;
  };

  void loadImage();
  void decode(int generation);
  void display(const ImageCache::Image& image);

  std::shared_ptr<ProductImageCache> cache_;
  std::string url_;
  int width_;
  PictureFit fit_;
  std::optional<std::string> path_;
  ImageCache::Image picture_;
  int generation_ = 0;
  Picture canvas_{*this};
};

}  // namespace qv::sales
