// Pictures an editor stores: pasted bytes written to the account's "tmp" folder under their name,
// then sent to the company's image library through the worker's upload_files request.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"
#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"

namespace qv::editor {

// Sends one request to the account's worker (WorkerHandle::call); the screen passes it while the
// account is open.
using WorkerCall = std::function<void(const server::WorkerRequest& request, server::OutcomeCallback done)>;

// The uploader a screen gives its editors: the picture's address from the reply's first item, else
// why not: the server's or the connection's text, a reply without an address, or a file that could
// not be written.
RichEditorController::ImageUploader imageLibraryUploader(std::filesystem::path tmpFolder, WorkerCall call);

// The dropped files that are pictures (jpg, jpeg, png, gif, webp or bmp, in any case), in order,
// each named by what follows its last "/".
std::vector<PastedImage> droppedImages(const std::vector<std::string>& paths);
// The pictures uploaded one after another through the controller's uploader, each address that
// comes back inserted at the caret while shown() holds; an image without one is skipped and its
// reason goes to the controller's uploadFailure. uploading is told true before the first and false
// after the last; nothing happens for none.
void uploadAndInsertImages(RichEditorController& controller, std::vector<PastedImage> images,
                           std::function<void(bool uploading)> uploading, std::function<bool()> shown);
void uploadDroppedImages(RichEditorController& controller, const std::vector<std::string>& paths,
                         std::function<void(bool uploading)> uploading, std::function<bool()> shown);

}  // namespace qv::editor
