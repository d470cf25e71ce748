// Image files dropped on an editor: the pictures among them are uploaded one after another
// through the controller's uploader, each answered address inserted at the caret.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

// The paths whose extension names an image type, in order.
std::vector<std::string> droppedImagePaths(const std::vector<std::string>& paths);

// onUploading(true) before the first upload, onUploading(false) after the last one, also when an
// upload fails (the images uploaded before it stay inserted). Nothing happens without images or
// without an uploader; answers after alive has gone are ignored.
void uploadDroppedImages(RichEditorController& controller, const std::vector<std::string>& paths,
                         std::function<void(bool uploading)> onUploading, std::weak_ptr<bool> alive);

}  // namespace qv::editor
