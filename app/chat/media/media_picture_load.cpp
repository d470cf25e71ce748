#include "app/chat/media/media_picture_load.h"

#include <memory>

#include "app/chat/media/media_store.h"

namespace qv::chat {

std::string chatImageKey(const std::string& attachmentId, store::MediaVariant variant) {
  return "chatimage:" + attachmentId + "/" + (variant == store::MediaVariant::thumb ? "thumb" : "original");
}

void loadChatImage(const std::shared_ptr<MediaStore>& store, const std::string& attachmentId,
                   store::MediaVariant variant, int decodeWidth, PictureDone done) {
  const std::string key = chatImageKey(attachmentId, variant);
  if (ImageCache::Image kept = ImageCache::instance().get(key)) return done(kept, true);
  // Another load may have kept the picture while the file was looked up: that answer still comes
  // later than this call, so it is not "cached" to a caller that builds on an answer at once.
  auto answeringNow = std::make_shared<bool>(true);
  store->ensureFile(attachmentId, variant,
                    [key, decodeWidth, answeringNow, done = std::move(done)](std::optional<std::string> path,
                                                                             const std::string&) {
                      if (!path) return done({}, false);
                      const bool atOnce = *answeringNow;
                      ui::loadPictureAtWidth(key, *path, decodeWidth, [done, atOnce](const ImageCache::Image& image, bool kept) {
                        done(image, kept && atOnce);
                      });
                    });
  *answeringNow = false;
}

}  // namespace qv::chat
