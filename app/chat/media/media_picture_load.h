// Pictures decoded at the width they are shown at, off the interface thread, kept in the image
// cache under a key of the caller's.
#pragma once

#include <cairomm/context.h>

#include <functional>
#include <memory>
#include <string>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::chat {

class MediaStore;

using PictureDone = std::function<void(const ImageCache::Image& image, bool cached)>;

// The picture of the file at path, scaled down to decodeWidth (never up); done gets none when it
// cannot be decoded. A picture already kept under key answers at once, with cached set.
void loadPictureAtWidth(const std::string& key, const std::string& path, int decodeWidth, PictureDone done);

// The image cache's key of a picture loaded through the media store.
std::string chatImageKey(const std::string& attachmentId, store::MediaVariant variant);

// The attachment's file of that variant through the media store (downloaded when missing),
// decoded at decodeWidth and kept under chatImageKey; done gets none when there is no picture.
// cached is set only when done runs within this call.
void loadChatImage(const std::shared_ptr<MediaStore>& store, const std::string& attachmentId,
                   store::MediaVariant variant, int decodeWidth, PictureDone done);

// Paints pixbuf over w x h: cover crops to fill, contain fits inside; centred.
void paintFitted(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, double w, double h,
                 bool cover);

}  // namespace qv::chat
