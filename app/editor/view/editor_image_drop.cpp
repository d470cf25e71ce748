/*
 * Picks the images out of dropped paths by MIME type and sends them through the controller's
 * uploader one at a time, the next upload starting only from the answer to the one before. A
 * shared state object travels through those callbacks and holds the queue position. Each step
 * tests the weak alive handle before it touches the controller.
 */
#include "app/editor/view/editor_image_drop.h"

#include <filesystem>
#include <memory>

#include "app/core/core_desktop_mime.h"

namespace qv::editor {

namespace {

struct DropUpload {
  RichEditorController& controller;
  std::vector<std::string> paths;
  std::size_t next = 0;
  std::function<void(bool)> onUploading;
  std::weak_ptr<bool> alive;
};

void uploadNext(const std::shared_ptr<DropUpload>& upload) {
  if (upload->alive.expired()) return;
  if (upload->next >= upload->paths.size() || !upload->controller.uploadImage) {
    upload->onUploading(false);
    return;
  }
  // next moves on before the call, so an answer that comes back immediately already finds the
  // following path.
  const std::string path = upload->paths[upload->next++];
  const std::string name = std::filesystem::path(path).filename().string();
  upload->controller.uploadImage(PastedImage::fromFile(path, name), [upload](std::optional<std::string> url) {
    if (upload->alive.expired()) return;
    if (!url || url->empty()) {
      upload->onUploading(false);
      return;
    }
    upload->controller.insertImage(*url);
    uploadNext(upload);
  });
}

}  // namespace

std::vector<std::string> droppedImagePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> images;
  for (const std::string& path : paths) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (core::mimeTypeForPath(path).rfind("image/", 0) == 0) images.push_back(path);
  }
  return images;
}

void uploadDroppedImages(RichEditorController& controller, const std::vector<std::string>& paths,
                         std::function<void(bool)> onUploading, std::weak_ptr<bool> alive) {
  std::vector<std::string> images = droppedImagePaths(paths);
  if (images.empty() || !controller.uploadImage) return;
  auto upload = std::make_shared<DropUpload>(DropUpload{controller, std::move(images), 0, std::move(onUploading), std::move(alive)});
  upload->onUploading(true);
  uploadNext(upload);
}

}  // namespace qv::editor
