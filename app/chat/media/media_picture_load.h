// Pictures of attachments through the media store, decoded at the width they are shown at (the UI
// kit's loadPictureAtWidth) and kept in the image cache.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_fitted_picture.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::chat {

class MediaStore;

using ui::PictureDone;

// The image cache's key of a picture loaded through the media store.
std::string chatImageKey(const std::string& attachmentId, store::MediaVariant variant);

// The attachment's file of that variant through the media store (downloaded when missing),
// decoded at decodeWidth and kept under chatImageKey; done gets none when there is no picture.
// cached is set only when done runs within this call.
void loadChatImage(const std::shared_ptr<MediaStore>& store, const std::string& attachmentId,
                   store::MediaVariant variant, int decodeWidth, PictureDone done);

}  // namespace qv::chat
