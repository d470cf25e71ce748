// The media viewer's controls: the ui kit's round buttons and strip tiles, and the strip tile of
// one attachment.
#pragma once

#include <functional>
#include <memory>

#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_viewer_controls.h"

namespace qv::chat {

class MediaStore;

using ui::buildViewerSpinner;
using ui::GalleryStripThumb;
using ui::ViewerIconButton;

// The strip tile of an attachment: its local thumbnail, else its local original, else the
// thumbnail through the media store; a play mark on videos.
GalleryStripThumb* makeAttachmentStripThumb(const store::AttachmentRow& attachment, std::shared_ptr<MediaStore> store,
                                            std::function<void()> tap);

}  // namespace qv::chat
