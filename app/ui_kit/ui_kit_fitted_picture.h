// Pictures of local files decoded at the width they are shown at, off the interface thread, and
// kept in the image cache under a key of the caller's; and the one cover or contain drawing of a
// decoded picture.
#pragma once

#include <cairomm/context.h>

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

using PictureDone = std::function<void(const ImageCache::Image& image, bool cached)>;

// The picture of the file at path, scaled down to decodeWidth (never up) and stood upright; done
// gets none when it cannot be decoded. A picture already kept under key answers at once, with
// cached set.
void loadPictureAtWidth(const std::string& key, const std::string& path, int decodeWidth, PictureDone done);

// Paints pixbuf over w x h: cover crops to fill, contain fits inside; centred.
void paintFitted(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, double w, double h,
                 bool cover);

}  // namespace qv::ui
