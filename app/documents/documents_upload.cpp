/*
 * Turns dropped paths into a plan of loose files and folders, then sends the plan to the server in
 * batches. The disk is walked in the background; the sending is driven by callbacks, each answer
 * starting the next request, so only one is in flight per upload. Loose files go first, then one
 * call obtains the ids of all folders, and their files are queued under those ids. Errors are
 * gathered on the way and shown together at the end, in place of the summary.
 */
#include "app/documents/documents_upload.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace fs = std::filesystem;

std::size_t UploadPlan::fileCount() const {
  std::size_t total = looseFiles.size();
  for (const auto& folder : folders) total += folder.second.size();
  return total;
}

// Only a dropped folder's own key has no slash: "Photos" and "Photos/2024" count as one.
std::size_t UploadPlan::droppedFolders() const {
  return static_cast<std::size_t>(std::count_if(folders.begin(), folders.end(), [](const auto& folder) {
    return folder.first.find('/') == std::string::npos;
  }));
}

namespace {

// The plan's folder map with a lookup beside its order.
struct FolderMap {
  // The index stores positions, which stay right because folders are only ever appended.
  UploadPlan& plan;
  std::map<std::string, std::size_t> index;
  // Finds the key's list or appends an empty one. The returned reference holds only until the next
  // new key, since growing plan.folders may move the lists. Two dropped folders of the same name
  // share a key, so their contents merge.
  std::vector<std::string>& files(const std::string& key) {
    auto [it, added] = index.emplace(key, plan.folders.size());
    if (added) plan.folders.emplace_back(key, std::vector<std::string>{});
    return plan.folders[it->second].second;
  }
};

}  // namespace

// Does blocking disk work, so it belongs on a background thread. Folders enter the plan before
// their subfolders, because the walk reports a directory before what it contains.
UploadPlan planUpload_worker(const std::vector<std::string>& paths) {
  UploadPlan plan;
  FolderMap folders{plan, {}};
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::path dropped = fs::path(path).lexically_normal();
    // A path that cannot be examined or does not exist is kept as a loose file instead of being
    // dropped silently.
    if (!fs::is_directory(dropped, error) || error) {
      plan.looseFiles.push_back(path);
      continue;
    }
    // A path ending in "/" normalises to an empty file name: its parent is the folder itself.
    const fs::path folder = dropped.has_filename() ? dropped : dropped.parent_path();
    const std::string name = folder.filename().generic_string();
    // Registers the folder before the walk, so an empty or unreadable one still has its key in the
    // plan.
    folders.files(name);
    // Every entry's path is the folder's, "/", then its own part: its key is the name and that
    // part, read off the text without path arithmetic for each of thousands of entries.
    const std::size_t inside = folder.native().size() + 1;
    // A dropped folder whose own name begins with "." is still made, empty: its content is judged
    // by the whole relative path, its own name included.
    const bool hiddenFolder = !name.empty() && name[0] == '.';
    // The files of one folder come one after another: its list is kept at hand until another
    // folder comes (a new folder may move the lists, so it lets go of it).
    std::string lastDir;
    std::vector<std::string>* lastFiles = nullptr;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    // An error ends the walk of this folder only; what was found before it stays in the plan.
    for (auto end = fs::recursive_directory_iterator(); !error && walk != end; walk.increment(error)) {
      const std::string& full = walk->path().native();
      const std::string_view part = std::string_view(full).substr(std::min(inside, full.size()));
      // Skips names that begin with a dot at any depth: ".git" by its first character, "a/.cache"
      // by the "/." inside. Recursion into such a directory is switched off, so its content is not
      // even listed.
      if (hiddenFolder || part.empty() || part[0] == '.' || part.find("/.") != std::string_view::npos) {
        std::error_code ignored;
        if (walk->is_directory(ignored)) walk.disable_recursion_pending();
        continue;
      }
      // The listing's own entry types, read once by the walk: a link is neither file nor folder
      // here (links are not followed), so nothing is asked of the disk again per entry.
      std::error_code kind;
      if (walk->is_symlink(kind) || kind) continue;
      const bool isFolder = walk->is_directory(kind);
      if (kind) continue;
      if (isFolder) {
        folders.files(name + "/" + std::string(part));
        lastFiles = nullptr;
      } else if (walk->is_regular_file(kind) && !kind) {
        const std::size_t slash = part.rfind('/');
        const std::string_view dir = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash);
        // The null test is needed besides the comparison: for a file directly in the dropped
        // folder dir is empty, and so is lastDir at the start. For "2024/may/a.jpg" in "Photos",
        // dir is "2024/may" and the key "Photos/2024/may".
        if (!lastFiles || dir != lastDir) {
          lastFiles = &folders.files(dir.empty() ? name : name + "/" + std::string(dir));
          lastDir = dir;
        }
        lastFiles->push_back(full);
      }
    }
  }
  return plan;
}

// Keeps the order and leaves the remainder to the last batch: with a batch size of 3, seven files
// would give 3, 3 and 1. No files give no batches. The batch size must be above zero for the loop
// to advance.
std::vector<std::vector<std::string>> uploadBatches(const std::vector<std::string>& files) {
  std::vector<std::vector<std::string>> batches;
  for (std::size_t at = 0; at < files.size(); at += kUploadBatchSize) {
    const std::size_t end = std::min(files.size(), at + kUploadBatchSize);
    batches.emplace_back(files.begin() + static_cast<std::ptrdiff_t>(at), files.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return batches;
}

std::string uploadSummaryText(std::size_t files, std::size_t folders) {
  std::string text = "Đã tải lên " + std::to_string(files) + " file";
  if (folders >= 1) text += " · " + std::to_string(folders) + " thư mục (giữ nguyên cấu trúc)";
  return text;
}

namespace {

// One upload's progress: requests run strictly one after another.
struct Upload : std::enable_shared_from_this<Upload> {
  Scope* scope = nullptr;
  std::string target;
  UploadPlan plan;
  UploadHooks hooks;
  // The number given to started and again to ended, so both hooks see the same figure.
  int counted = 0;
  std::size_t uploaded = 0;
  std::vector<std::string> errors;
  // The sends still to make, in order.
  std::vector<std::pair<std::string, std::vector<std::string>>> queue;
  // Position of the next send; entries are not removed, so the queue can grow behind it.
  std::size_t next = 0;

  // Keeps each text once, so a failure repeated by every batch shows as a single line.
  void addError(std::string text) {
    if (std::find(errors.begin(), errors.end(), text) == errors.end()) errors.push_back(std::move(text));
  }

  // Needs the upload to be owned by a shared_ptr, as the callbacks keep it alive through
  // shared_from_this(). A plan of empty folders alone still counts as 1.
  void start() {
    counted = std::max<int>(1, static_cast<int>(plan.fileCount()));
    if (hooks.shown() && hooks.started) hooks.started(counted);
    for (const auto& batch : uploadBatches(plan.looseFiles)) queue.emplace_back(target, batch);
    if (plan.folders.empty()) return sendNext();
    Json keys = Json::array();
    for (const auto& folder : plan.folders) keys.push_back(folder.first);
    // Loose files first, then the folders.
    afterLoose_ = [self = shared_from_this(), keys] { self->ensurePaths(keys); };
    sendNext();
  }

  // Asks for all folders in one call and expects a map from each key to its id. If the call fails,
  // no folder file is sent.
  void ensurePaths(const Json& keys) {
    auto self = shared_from_this();
    callDocumentApi(*scope, "ensure_paths", Json{{"parent", target}, {"paths", keys}}, [self](server::Outcome outcome) {
      if (!outcome.ok()) {
        self->addError(server::errorText(*outcome.failure));
        return self->finish();
      }
      const Json map = outcome.value.is_object() ? outcome.value.value("map", Json::object()) : Json::object();
      for (const auto& [key, files] : self->plan.folders) {
        // Nothing is to be sent for an empty folder, so a missing id is not reported for it.
        if (files.empty()) continue;
        const auto found = map.is_object() ? map.find(key) : map.end();
        const std::string id = map.is_object() && found != map.end() ? jsonTextForm(*found) : std::string();
        if (id.empty()) {
          // Only this folder's files are given up; the other folders still go ahead.
          self->addError(core::translateText("Không tạo được thư mục «{key}»", {{"key", key}}));
          continue;
        }
        for (const auto& batch : uploadBatches(files)) self->queue.emplace_back(id, batch);
      }
      self->sendNext();
    });
  }

  // Sends the next batch, or, with the queue used up, runs the folder step once, and then
  // finishes. Both steps come back here after adding to the queue.
  void sendNext() {
    if (next >= queue.size()) {
      if (afterLoose_) {
        // Moved out before the call, so the second time the queue runs out leads to finish(). The
        // reference to this upload that the function holds goes with it.
        auto after = std::move(afterLoose_);
        afterLoose_ = nullptr;
        return after();
      }
      return finish();
    }
    const auto [folder, files] = queue[next++];
    server::WorkerHandle* worker = scope->read(session::workerProvider);
    if (!worker) {
      addError(core::translateText("Không tải được file"));
      return finish();
    }
    const server::FormFields fields = {{"folder", folder}, {"visibility", "public"}, {"on_conflict", "keep"}};
    auto self = shared_from_this();
    const std::size_t count = files.size();
    worker->call(server::uploadFilesRequest(kDocumentUploadPath, fields, files, "files"),
                 [self, count](server::Outcome outcome) {
                   // Comes before the outcome is looked at, so views refresh after failed sends
                   // too. A failed batch does not stop the ones after it.
                   bumpDocumentsRefresh(*self->scope);
                   if (!outcome.ok()) {
                     self->addError(server::errorText(*outcome.failure));
                   } else if (const std::string lines = uploadAnswerErrors(outcome.value); !lines.empty()) {
                     self->addError(lines);
                   }
                   // Also counts files of a failed batch, but the total is shown only when no
                   // error was recorded.
                   self->uploaded += count;
                   self->sendNext();
                 });
  }

  // The refresh is announced even if the page is no longer shown; the hooks after it are called
  // only while it is. The hooks shown and notice must be set, started and ended may be empty.
  void finish() {
    bumpDocumentsRefresh(*scope);
    if (!hooks.shown()) return;
    if (hooks.ended) hooks.ended(counted);
    if (!errors.empty()) {
      std::string text;
      for (const std::string& error : errors) text += (text.empty() ? "" : "\n") + error;
      return hooks.notice(text);
    }
    hooks.notice(uploadSummaryText(uploaded, plan.droppedFolders()));
  }

  std::function<void()> afterLoose_;
};

}  // namespace

void uploadDroppedPaths(Scope& scope, std::string target, std::vector<std::string> paths, UploadHooks hooks) {
  if (paths.empty()) return;
  auto upload = std::make_shared<Upload>();
  upload->scope = &scope;
  upload->target = std::move(target);
  upload->hooks = std::move(hooks);
  // The plan is made off the caller's thread because walking a large folder takes time. The shared
  // upload keeps the hooks and target until one of the two callbacks runs.
  core::runInBackground<UploadPlan>(
      [paths = std::move(paths)] { return planUpload_worker(paths); },
      [upload](UploadPlan& plan) {
        upload->plan = std::move(plan);
        // An empty target is the root, which takes folders only. Loose files alone end the upload
        // with a notice; mixed with folders they are left out and the folders go on.
        if (upload->target.empty() && !upload->plan.looseFiles.empty()) {
          if (upload->plan.folders.empty()) {
            if (upload->hooks.shown()) {
              upload->hooks.notice(core::translateText(
                  "Thư mục gốc chỉ chứa thư mục — mở một thư mục rồi thả file, hoặc kéo cả thư mục vào đây"));
            }
            return;
          }
          if (upload->hooks.shown()) {
            upload->hooks.notice(core::translateText("Bỏ qua {length} file lẻ ở thư mục gốc — chỉ tải các thư mục",
                                                     {{"length", std::to_string(upload->plan.looseFiles.size())}}));
          }
          // Files are never stored at the root.
          upload->plan.looseFiles.clear();
        }
        if (upload->plan.fileCount() == 0 && upload->plan.folders.empty()) return;
        upload->start();
      },
      [upload](const std::string& error) {
        // A failure while planning ends here with its notice alone; started and ended are not
        // called.
        if (upload->hooks.shown()) upload->hooks.notice(error);
      });
}

// Gives one "name: error" line per failed file, and an empty text when the answer has no errors
// array. sendNext() takes the empty text as success.
std::string uploadAnswerErrors(const Json& answer) {
  std::string lines;
  if (!answer.is_object() || !answer.contains("errors") || !answer["errors"].is_array()) return lines;
  for (const Json& item : answer["errors"]) {
    if (!item.is_object()) continue;
    if (!lines.empty()) lines += "\n";
    lines += jsonTextForm(item.value("name", Json())) + ": " + jsonTextForm(item.value("error", Json()));
  }
  return lines;
}

}  // namespace qv::documents
