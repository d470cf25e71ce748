#include "app/editor/view/editor_image_upload.h"

#include "app/core/core_background_task.h"
#include "app/core/core_private_files.h"

namespace qv::editor {
namespace {

std::optional<std::string> firstItemAddress(const Json& reply) {
  const Json* items = nullptr;
  if (reply.is_object() && reply.contains("items")) items = &reply["items"];
  if (reply.is_object() && !items && reply.contains("data") && reply["data"].is_object() &&
      reply["data"].contains("items")) {
    items = &reply["data"]["items"];
  }
  if (!items || !items->is_array() || items->empty() || !(*items)[0].is_object()) return std::nullopt;
  for (const char* key : {"url", "src"}) {
    const Json& item = (*items)[0];
    if (item.contains(key) && item[key].is_string() && !item[key].get<std::string>().empty()) {
      return item[key].get<std::string>();
    }
  }
  return std::nullopt;
}

void send(const std::string& path, const WorkerCall& call, std::function<void(std::optional<std::string>)> done) {
  const server::FormFields fields = {{"action", "image_upload"}};
  call(server::uploadFilesRequest("api/v1/app/api-ai", fields, {path}, "files"),
       [done = std::move(done)](server::Outcome outcome) {
         done(outcome.ok() ? firstItemAddress(outcome.value) : std::nullopt);
       });
}

}  // namespace

RichEditorController::ImageUploader imageLibraryUploader(std::filesystem::path tmpFolder, WorkerCall call) {
  return [tmpFolder = std::move(tmpFolder), call = std::move(call)](
             PastedImage image, std::function<void(std::optional<std::string>)> done) {
    if (image.path) {
      send(*image.path, call, std::move(done));
      return;
    }
    // The file is written off the interface thread; its name never leaves the tmp folder.
    const std::filesystem::path path = tmpFolder / std::filesystem::path(image.name).filename();
    auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
    core::runInBackground(
        [path, bytes = image.bytes.value_or("")] {
          core::makePrivateFolder(path.parent_path());
          core::writePrivateFile(path, bytes);
        },
        [path, call, answer] { send(path.string(), call, *answer); },
        [answer](const std::string&) { (*answer)(std::nullopt); });
  };
}

}  // namespace qv::editor
