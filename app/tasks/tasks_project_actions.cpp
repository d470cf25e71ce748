/*
 * Runs two server actions for a project and writes exported bytes to disk. An export goes from the
 * API answer to a background decode and then to the caller as a name with bytes; saving those
 * bytes is a separate call the caller makes afterwards. Each callback sits in a shared pointer
 * because several closures, for success and for failure, need the same one. Functions ending in
 * _worker block and touch no interface state, so they are handed to runInBackground.
 */
#include "app/tasks/tasks_project_actions.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

constexpr const char* kDefaultExcelName = "du-an.xlsx";

std::string decodeBase64_worker(const std::string& text) {
  if (text.empty()) return {};
  gsize size = 0;
  guchar* raw = g_base64_decode(text.c_str(), &size);
  // The explicit size matters: a spreadsheet holds zero bytes, and a plain C string copy would
  // stop at the first one. The copy must be made before raw is freed.
  std::string bytes(reinterpret_cast<const char*>(raw), size);
  g_free(raw);
  return bytes;
}

// Takes the error code as an argument instead of reading errno, since clean-up calls between the
// failure and the throw may overwrite errno.
[[noreturn]] void throwSystemError(const char* what, int code) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(code));
}

}  // namespace

std::string projectExcelFileName(const Json& answer) {
  std::string name = jsonTextForm(memberOf(answer, "filename"));
  // Both separators count, so "out/a.xlsx" and "out\a.xlsx" each give "a.xlsx".
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // A name that ended in a separator is empty by now, and "." or ".." would name a folder, so
  // these take the default.
  if (name.empty() || name == "." || name == "..") return kDefaultExcelName;
  return name;
}

void fetchProjectExcel(Scope& scope, const std::string& projectId, std::function<void(ProjectExcelResult)> done) {
  auto finish = std::make_shared<std::function<void(ProjectExcelResult)>>(std::move(done));
  // This catches only what is thrown while the request is being started. Failures that come later
  // arrive through the outcome or through the background task's error callback.
  try {
    callTaskApi(scope, "project_excel", Json{{"project_id", projectId}}, [finish](server::Outcome outcome) {
      if (!outcome.ok()) {
        (*finish)({std::nullopt, server::errorText(*outcome.failure)});
        return;
      }
      const std::string name = projectExcelFileName(outcome.value);
      const std::string encoded = jsonTextForm(memberOf(outcome.value, "content_base64"));
      core::runInBackground<std::string>(
          [encoded] { return decodeBase64_worker(encoded); },
          [finish, name](std::string& bytes) {
            // Covers both an answer without content and content that decodes to nothing.
            if (bytes.empty()) {
              (*finish)({std::nullopt, translateText("Máy chủ không trả file")});
              return;
            }
            (*finish)({ProjectExcelFile{name, std::move(bytes)}, {}});
          },
          [finish](const std::string& error) { (*finish)({std::nullopt, error}); });
    });
  } catch (const std::exception& error) {
    (*finish)({std::nullopt, std::string(error.what())});
  }
}

void writeFileReplacing_worker(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  // Beside the target, so the final move stays on one file system and is atomic.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // g_mkstemp_full replaces the XXXXXX inside temp itself, so from here on temp names the real
  // file. It also creates the file exclusively, so an existing one is never opened by mistake.
  const int fd = g_mkstemp_full(temp.data(), O_WRONLY, 0644);
  if (fd < 0) throwSystemError("create", errno);
  std::size_t written = 0;
  int failure = 0;
  // write may take fewer bytes than offered: if 4096 of 10000 are taken, the next round starts at
  // offset 4096 with 5904 left.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A signal interrupted the call before anything was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in; otherwise failure would stay 0 and a
      // partial file would be moved into place.
      failure = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // The data has to reach the disk before the rename, or a crash could leave the target's name on
  // an incomplete file.
  if (!failure && ::fsync(fd) != 0) failure = errno;
  // The descriptor is closed even after an error, but the first error is the one reported.
  if (::close(fd) != 0 && !failure) failure = errno;
  // The target is touched only here, once every earlier step has succeeded.
  if (!failure && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    g_unlink(temp.c_str());
    throwSystemError("write", failure);
  }
}

void writeFileReplacing(const std::string& path, std::string bytes,
                        std::function<void(std::optional<std::string> error)> done) {
  auto finish = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
  // The closures are stored in std::function, which copies them; sharing the string keeps a large
  // export from being duplicated with each copy.
  auto shared = std::make_shared<std::string>(std::move(bytes));
  core::runInBackground(
      std::function<void()>([path, shared] { writeFileReplacing_worker(path, *shared); }),
      std::function<void()>([finish] { (*finish)(std::nullopt); }),
      [finish](const std::string& error) {
        // The system's reason goes to the log, while the user gets a general translated text.
        g_warning("[tasks] the export was not written: %s", error.c_str());
        (*finish)(translateText("Không lưu được file vào thư mục đã chọn"));
      });
}

void saveProjectTemplate(Scope& scope, const std::string& projectId, const std::string& name,
                         std::function<void(std::string message)> done) {
  auto finish = std::make_shared<std::function<void(std::string)>>(std::move(done));
  try {
    callTaskApi(scope, "save_project_template", Json{{"project_id", projectId}, {"name", name}},
                [finish, name](server::Outcome outcome) {
                  // Success and failure both reach the caller as a plain message, so the caller
                  // cannot tell them apart by type.
                  if (!outcome.ok()) {
                    (*finish)(server::errorText(*outcome.failure));
                    return;
                  }
                  const std::int64_t count = wholeNumberOf(memberOf(outcome.value, "tasks_count"));
                  (*finish)(translateText("Đã lưu mẫu \"{name}\" ({p} công việc) — dùng khi tạo dự án",
                                          {{"name", name}, {"p", std::to_string(count)}}));
                });
  } catch (const std::exception& error) {
    (*finish)(std::string(error.what()));
  }
}

}  // namespace qv::tasks
