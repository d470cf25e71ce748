/*
 * Answers a photo request from the image cache, or queues the caller under a key of path and width
 * and decodes in the background. The worker gets its own copies of path and width and touches
 * neither the cache nor the queue. Success and failure both end in decoded_cb, which stores a good
 * surface, then removes the queue and calls its waiters.
 */
#include "app/ui_kit/ui_kit_wallpaper_photo.h"

#include <cairomm/surface.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <map>
#include <vector>

#include "app/core/core_background_task.h"

namespace qv::ui {
namespace {

std::string photoKey(const std::string& path, int width) { return "wallpaper:" + path + "@" + std::to_string(width); }

// What waits for a photo being decoded, by key. Interface thread.
std::map<std::string, std::vector<PhotoDone>>& waiting() {
  static std::map<std::string, std::vector<PhotoDone>> loads;
  return loads;
}

ImageCache::Surface decode_worker(const std::string& path, int width) {
  GError* error = nullptr;
  GdkPixbuf* decoded = width > 0 ? gdk_pixbuf_new_from_file_at_scale(path.c_str(), width, -1, TRUE, &error)
                                 : gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!decoded) return {};
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(decoded);
  g_object_unref(decoded);
  if (!upright) return {};
  // Without a window it only converts the pixels, which is safe on any thread.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(upright, 1, nullptr);
  // The surface has its own converted pixels, so the pixbuf can go before it is used.
  g_object_unref(upright);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  // The true hands our one reference to the wrapper; the failed branch above has no wrapper and
  // must destroy the surface itself.
  return ImageCache::Surface(new Cairo::ImageSurface(surface, true));
}

void decoded_cb(const std::string& key, const ImageCache::Surface& photo) {
  if (photo) ImageCache::instance().putSurface(key, photo);
  auto found = waiting().find(key);
  if (found == waiting().end()) return;
  // Moved out and erased before the calls, so a waiter that loads the same key again starts a new
  // queue instead of changing the list being walked.
  const std::vector<PhotoDone> done = std::move(found->second);
  waiting().erase(found);
  for (const PhotoDone& each : done) each(photo);
}

}  // namespace

void loadWallpaperPhoto(const std::string& path, int width, PhotoDone done) {
  const std::string key = photoKey(path, width);
  if (ImageCache::Surface kept = ImageCache::instance().getSurface(key)) return done(kept);
  std::vector<PhotoDone>& queue = waiting()[key];
  queue.push_back(std::move(done));
  // Three calls during one decode see sizes 1, 2 and 3: only the first starts it.
  if (queue.size() > 1) return;  // decoding already
  core::runInBackground<ImageCache::Surface>([path, width] { return decode_worker(path, width); },
                                             [key](ImageCache::Surface& photo) { decoded_cb(key, photo); },
                                             [key](const std::string&) { decoded_cb(key, {}); });
}

}  // namespace qv::ui
