/*
 * Turns pictures into stored addresses and puts those into the document. The uploader built here
 * sends a file that has a path directly, and first writes pasted bytes to the temporary folder in
 * the background. A run object shared by the callbacks then walks a list of pictures one at a
 * time, inserting the address or recording the failure before it starts the next.
 */
#include "app/editor/view/editor_image_upload.h"

#include <algorithm>
#include <memory>

#include "app/core/core_background_task.h"
#include "app/core/core_private_files.h"
#include "app/core/core_translate.h"

namespace qv::editor {
namespace {

// Accepts {"items": [...]} as well as {"data": {"items": [...]}}, the top-level list winning when
// both exist. Only the first item is read, and an empty or non-string value falls through to the
// next key: {"url": "", "src": "a.png"} gives "a.png".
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

using UploadDone = std::function<void(ImageUploadAnswer)>;

void send(const std::string& path, const WorkerCall& call, UploadDone done) {
  const server::FormFields fields = {{"action", "image_upload"}};
  call(server::uploadFilesRequest("api/v1/app/api-ai", fields, {path}, "files"),
       [done = std::move(done)](server::Outcome outcome) {
         // The failure is dealt with first, so the reply's value is read only for a request that
         // succeeded; each of the three paths calls done once.
         if (!outcome.ok()) return done(ImageUploadAnswer::failed(server::errorText(*outcome.failure)));
         if (std::optional<std::string> url = firstItemAddress(outcome.value)) return done(ImageUploadAnswer::of(*url));
         done(ImageUploadAnswer::failed(core::translateText("máy chủ không trả về địa chỉ của ảnh")));
       });
}

}  // namespace

RichEditorController::ImageUploader imageLibraryUploader(std::filesystem::path tmpFolder, WorkerCall call) {
  return [tmpFolder = std::move(tmpFolder), call = std::move(call)](PastedImage image, UploadDone done) {
    if (image.path) {
      send(*image.path, call, std::move(done));
      return;
    }
    // The file is written off the interface thread; its name never leaves the tmp folder.
    const std::filesystem::path path = tmpFolder / std::filesystem::path(image.name).filename();
    // Shared so that the success and the failure callback can both refer to the one done.
    auto answer = std::make_shared<UploadDone>(std::move(done));
    core::runInBackground(
        [path, bytes = image.bytes.value_or("")] {
          core::makePrivateFolder(path.parent_path());
          core::writePrivateFile(path, bytes);
        },
        [path, call, answer] { send(path.string(), call, *answer); },
        [answer](const std::string&) {
          (*answer)(ImageUploadAnswer::failed(core::translateText("không ghi được tệp ảnh vào thư mục tạm")));
        });
  };
}

std::vector<PastedImage> droppedImages(const std::vector<std::string>& paths) {
  std::vector<PastedImage> images;
  for (const std::string& path : paths) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) continue;
    std::string extension = path.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII names can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != "jpg" && extension != "jpeg" && extension != "png" && extension != "gif" &&
        extension != "webp" && extension != "bmp") {
      continue;
    }
    const auto slash = path.rfind('/');
    images.push_back(PastedImage::fromFile(path, slash == std::string::npos ? path : path.substr(slash + 1)));
  }
  return images;
}

namespace {
// The controller is not owned. Once it is gone shown() must answer false, since that is the one
// test made before an answer uses the pointer.
struct UploadRun {
  RichEditorController* controller;
  std::vector<PastedImage> images;
  std::size_t next = 0;
  std::function<void(bool)> uploading;
  std::function<bool()> shown;
};

// Ends when the list is used up or the controller has no uploader left. The closing
// uploading(false) is sent only while shown() holds.
void uploadNext(std::shared_ptr<UploadRun> run) {
  if (run->next >= run->images.size() || !run->controller->uploadImage) {
    if (run->shown()) run->uploading(false);
    return;
  }
  PastedImage image = run->images[run->next++];
  run->controller->uploadImage(std::move(image), [run](ImageUploadAnswer answer) {
    if (!run->shown()) return;
    // A picture that failed is left out; the ones after it still go.
    if (answer.ok()) run->controller->insertImage(answer.url);
    else run->controller->uploadFailure.set(answer.failure);
    uploadNext(run);
  });
}
}  // namespace

void uploadAndInsertImages(RichEditorController& controller, std::vector<PastedImage> images,
                           std::function<void(bool uploading)> uploading, std::function<bool()> shown) {
  if (images.empty()) return;
  // Drops the reason left by an earlier run, so what stands there afterwards comes from this one.
  // An empty list has returned above and leaves the old reason in place.
  controller.uploadFailure.set(std::nullopt);
  uploading(true);
  uploadNext(std::make_shared<UploadRun>(UploadRun{&controller, std::move(images), 0, std::move(uploading),
                                                   std::move(shown)}));
}

void uploadDroppedImages(RichEditorController& controller, const std::vector<std::string>& paths,
                         std::function<void(bool uploading)> uploading, std::function<bool()> shown) {
  uploadAndInsertImages(controller, droppedImages(paths), std::move(uploading), std::move(shown));
}

}  // namespace qv::editor
