// Pictures an editor stores: pasted bytes written to the account's "tmp" folder under their name,
// then sent to the company's image library through the worker's upload_files request.
#pragma once

#include <filesystem>
#include <functional>

#include "app/editor/view/editor_rich_controller.h"
#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"

namespace qv::editor {

// Sends one request to the account's worker (WorkerHandle::call); the screen passes it while the
// account is open.
using WorkerCall = std::function<void(const server::WorkerRequest& request, server::OutcomeCallback done)>;

// The uploader a screen gives its editors: the picture's address from the reply's first item, or
// nothing when writing, sending or reading the reply fails.
RichEditorController::ImageUploader imageLibraryUploader(std::filesystem::path tmpFolder, WorkerCall call);

}  // namespace qv::editor
