#include "app/chat/media/media_picture_load.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/pixbuf.h>

#include <memory>

#include "app/chat/media/media_store.h"
#include "app/core/core_background_task.h"

namespace qv::chat {

void loadPictureAtWidth(const std::string& key, const std::string& path, int decodeWidth, PictureDone done) {
  if (ImageCache::Image kept = ImageCache::instance().get(key)) return done(kept, true);
  core::runInBackground<GdkPixbuf*>(
      [path, decodeWidth]() -> GdkPixbuf* {
        int width = 0;
        int height = 0;
        if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 0) return nullptr;
        GError* error = nullptr;
        GdkPixbuf* pixbuf = width > decodeWidth && decodeWidth > 0
                                ? gdk_pixbuf_new_from_file_at_scale(path.c_str(), decodeWidth, -1, TRUE, &error)
                                : gdk_pixbuf_new_from_file(path.c_str(), &error);
        if (error) g_error_free(error);
        if (!pixbuf) return nullptr;
        // Pictures taken sideways stand the way they were taken.
        GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
        g_object_unref(pixbuf);
        return upright;
      },
      [key, done](GdkPixbuf*& pixbuf) {
        ImageCache::Image image;
        if (pixbuf) {
          image = Glib::wrap(pixbuf);
          ImageCache::instance().put(key, image);
        }
        done(image, false);
      },
      [done](const std::string&) { done({}, false); });
}

std::string chatImageKey(const std::string& attachmentId, store::MediaVariant variant) {
  return "chatimage:" + attachmentId + "/" + (variant == store::MediaVariant::thumb ? "thumb" : "original");
}

void loadChatImage(const std::shared_ptr<MediaStore>& store, const std::string& attachmentId,
                   store::MediaVariant variant, int decodeWidth, PictureDone done) {
  const std::string key = chatImageKey(attachmentId, variant);
  if (ImageCache::Image kept = ImageCache::instance().get(key)) return done(kept, true);
  store->ensureFile(attachmentId, variant,
                    [key, decodeWidth, done = std::move(done)](std::optional<std::string> path, const std::string&) {
                      if (!path) return done({}, false);
                      loadPictureAtWidth(key, *path, decodeWidth, done);
                    });
}

}  // namespace qv::chat
