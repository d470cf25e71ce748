// One picture of a message (a single picture, a grid tile, a sticker): its blurhash or plain
// placeholder, the picture decoded at the width it is shown at (the downloaded file itself, else
// through the media store), the mark of a downloaded original, and a failure view with retry that
// knows expiring links.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/chat/media/media_rules.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class MediaStore;

struct ChatImageTileOptions {
  bool sticker = false;             // no placeholder, "contain", a small failure mark
  std::optional<ImageSize> size;    // none: fitImageSize of the picture's own size
  double radius = 0;
  std::function<Gtk::Widget*()> overlay;  // drawn over the picture
};

class ChatImageTile : public View {
 public:
  ChatImageTile(store::AttachmentRow attachment, ChatImageTileOptions options);
  ~ChatImageTile() override;

  const store::AttachmentRow& attachment() const { return attachment_; }
  // The picture's identity: the attachment id, "#" and the retry count.
  std::string pictureKey() const;
  ImageSize displaySize() const;
  bool showsPicture() const { return static_cast<bool>(picture_); }
  // Loads the thumbnail again, through the media store.
  void retry();

 protected:
  Gtk::Widget* build() override;

 private:
  class Canvas;
  Gtk::Widget* buildFailure(const ImageSize& size);
  void load(int decodeWidth);
  void loaded(const std::string& key, const ImageCache::Image& image, bool fromLocalFile);

  store::AttachmentRow attachment_;
  ChatImageTileOptions options_;
  int retry_ = 0;
  bool fileFailed_ = false;
  bool loadFailed_ = false;
  std::string loading_;  // the identity key whose load runs or ran
  ImageCache::Image picture_;
  std::shared_ptr<MediaStore> store_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
