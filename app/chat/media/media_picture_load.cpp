#include "app/chat/media/media_picture_load.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/pixbuf.h>

#include <memory>

#include "app/core/core_background_task.h"

namespace qv::chat {

void loadPictureAtWidth(const std::string& key, const std::string& path, int decodeWidth,
                        std::function<void(const ImageCache::Image& image, bool cached)> done) {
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

}  // namespace qv::chat
