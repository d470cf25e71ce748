/*
 * Builds the strip's tile for one attachment, handing it a loader that picks the picture's source
 * when called with a width and passes on only the image.
 */
#include "app/chat/media/media_viewer_controls.h"

#include "app/chat/media/media_picture_load.h"
#include "app/ui_kit/ui_kit_fitted_picture.h"

namespace qv::chat {

using store::AttachmentRow;

GalleryStripThumb* makeAttachmentStripThumb(const AttachmentRow& attachment, std::shared_ptr<MediaStore> store,
                                            std::function<void()> tap) {
  auto load = [attachment, store = std::move(store)](int width, std::function<void(const ImageCache::Image&)> shown) {
    auto done = [shown = std::move(shown)](const ImageCache::Image& image, bool) { shown(image); };
    // Files at hand go before the store. The width is part of the key: "a.jpg" at 72 gives
    // "a.jpg@72". With no path and no store, shown is never called.
    if (attachment.thumbPath || attachment.localPath) {
      const std::string path = attachment.thumbPath ? *attachment.thumbPath : *attachment.localPath;
      ui::loadPictureAtWidth(path + "@" + std::to_string(width), path, width, done);
    } else if (store) {
      loadChatImage(store, attachment.id, store::MediaVariant::thumb, width, done);
    }
  };
  return Gtk::make_managed<GalleryStripThumb>(attachment.name.value_or(attachment.id),
                                              attachment.kind == store::AttachmentKind::video, std::move(load),
                                              std::move(tap));
}

}  // namespace qv::chat
