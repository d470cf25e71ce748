// The watched rows the media viewer reads: a conversation's pictures and videos, and one
// attachment's live row, so a download finishing in the sync worker shows at once.
#pragma once

#include <optional>
#include <vector>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_holder_family.h"

namespace qv::chat {

// The images and videos of a conversation's messages that are not deleted, oldest first; none
// until the first result.
extern const HolderFamily<std::optional<std::vector<store::GalleryItem>>> galleryProvider;
// The attachments row with that id, or none (also while loading).
extern const HolderFamily<std::optional<store::AttachmentRow>> attachmentByIdProvider;

}  // namespace qv::chat
