/*
 * Decodes pictures in a background task and paints them scaled. The task works from copies of the
 * path and width and hands over a bare pixbuf; the callback after it wraps and caches the picture
 * before calling done. A failure reaches done as an empty image and is not cached, so a later call
 * tries again.
 */
#include "app/ui_kit/ui_kit_fitted_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>

#include <algorithm>

#include "app/core/core_background_task.h"

namespace qv::ui {

void loadPictureAtWidth(const std::string& key, const std::string& path, int decodeWidth, PictureDone done) {
  // The key alone decides a hit, so it must differ wherever the path or the decode width does.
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
        // The upright picture is a reference of its own, so the decoded one is released here.
        g_object_unref(pixbuf);
        return upright;
      },
      [key, done](GdkPixbuf*& pixbuf) {
        ImageCache::Image image;
        if (pixbuf) {
          // The wrapper takes over the task's reference, hence no unref.
          image = Glib::wrap(pixbuf);
          ImageCache::instance().put(key, image);
        }
        done(image, false);
      },
      [done](const std::string&) { done({}, false); });
}

void paintFitted(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, double w, double h,
                 bool cover) {
  if (!pixbuf || pixbuf->get_width() <= 0 || pixbuf->get_height() <= 0) return;
  const double sx = w / pixbuf->get_width();
  const double sy = h / pixbuf->get_height();
  // A 100 x 50 picture in 100 x 100 is drawn at 200 x 100 from x -50 to cover, and at 100 x 50
  // from y 25 to fit inside.
  const double scale = cover ? std::max(sx, sy) : std::min(sx, sy);
  cr->save();
  cr->translate((w - pixbuf->get_width() * scale) / 2, (h - pixbuf->get_height() * scale) / 2);
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_GOOD);
  cr->paint();
  cr->restore();
}

}  // namespace qv::ui
