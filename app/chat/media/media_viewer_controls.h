// The round buttons of the media viewer and the tiles of its thumbnail strip, drawn on the dark
// barrier in white.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "engine/toolkit/toolkit_activatable_area.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::chat {

class MediaStore;

// A white circle of size px with glyph, named and hinted by tooltip (translated); without an
// action it is drawn dimmer and does nothing. Colour changes animate over 200 ms.
class ViewerIconButton : public ActivatableArea {
 public:
  static constexpr int kDefaultSize = 40;
  ViewerIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action, int size = kDefaultSize);

  bool enabled() const { return static_cast<bool>(action_); }
  // A new action (or none), animating the look when enabled changes.
  void setAction(std::function<void()> action);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  char32_t glyph_;
  int size_;
  std::function<void()> action_;
  ui::Animation shade_;  // 1 enabled, 0 disabled
};

// One tile of the strip: the attachment's local thumbnail, else its local original, else the
// thumbnail through the media store, covering a 64 px cell; a play mark on videos; the selected
// tile has a white border and full opacity.
class GalleryStripThumb : public ActivatableArea {
 public:
  static constexpr int kExtent = 64;
  GalleryStripThumb(store::AttachmentRow attachment, std::shared_ptr<MediaStore> store, std::function<void()> tap);
  ~GalleryStripThumb() override;

  const store::AttachmentRow& attachment() const { return attachment_; }
  bool showsPicture() const { return static_cast<bool>(picture_); }
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_realize() override;

 private:
  store::AttachmentRow attachment_;
  std::shared_ptr<MediaStore> store_;
  ImageCache::Image picture_;
  bool selected_ = false;
  ui::Animation emphasis_;  // 1 selected, 0 not
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The white spinning ring of the viewer.
Gtk::Widget* buildViewerSpinner();

}  // namespace qv::chat
