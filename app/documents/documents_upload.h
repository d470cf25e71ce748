// Local files into the document store: the plan of a drop or a pick (loose files, and each
// dropped folder tree as relative folder paths with the files directly inside them), and the
// upload that creates the folders on the server first and then sends every file into its own
// folder, 20 files a request.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// At most this many files go in one request.
inline constexpr std::size_t kUploadBatchSize = 20;

struct UploadPlan {
  std::vector<std::string> looseFiles;
  // Folder path relative to the dropped folder's parent ("A", "A/B"), "/" between segments, in
  // the order met, with the absolute paths of the files directly inside it, in listing order.
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  std::size_t fileCount() const;
  // The folders that were dropped themselves: keys without "/".
  std::size_t droppedFolders() const;
};

// Reads the disk: call it off the interface thread. A path that is a folder (links followed) is
// listed recursively without following links; an entry with a segment that begins with "."
// (hidden files, and everything inside hidden folders) is left out, and so is anything that is
// neither file nor folder. Any other path, also one whose check fails, is a loose file.
UploadPlan planUpload_worker(const std::vector<std::string>& paths);

// The files in order, kUploadBatchSize at a time.
std::vector<std::vector<std::string>> uploadBatches(const std::vector<std::string>& files);

// What an upload tells the screen that started it.
struct UploadHooks {
  // Whether the screen is still there: messages and the counter go only to a screen that is.
  std::function<bool()> shown;
  // A message bar's text.
  std::function<void(const std::string& text)> notice;
  // The screen's upload counter grows by n when the upload starts, and the same upload takes
  // back its own n when it ends, so an upload that runs beside it keeps counting.
  std::function<void(int n)> started;
  std::function<void(int n)> ended;
};

// The whole upload of paths into the folder target ("" is the root, which takes folders only).
// Asynchronous; never fails to its caller: every failure ends in the closing message.
void uploadDroppedPaths(Scope& scope, std::string target, std::vector<std::string> paths, UploadHooks hooks);

// The closing message of an upload without errors: "Đã tải lên {n} file" and, with dropped
// folders, " · {m} thư mục (giữ nguyên cấu trúc)".
std::string uploadSummaryText(std::size_t files, std::size_t folders);

// The "errors" of an upload's answer (items with "name" and "error"), each as name, ": " and
// error, one per line; "" when there are none.
std::string uploadAnswerErrors(const Json& answer);

}  // namespace qv::documents
