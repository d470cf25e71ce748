#include "app/ai/platform/worker/ai_worker_run_folder.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "app/core/core_background_task.h"

namespace qv::ai {

std::optional<std::string> makeRunFolder(const std::string& prefix, std::string& error) {
  GError* failure = nullptr;
  gchar* folder = g_dir_make_tmp((prefix + "XXXXXX").c_str(), &failure);
  if (!folder) {
    error = failure ? failure->message : "mkdtemp";
    if (failure) g_error_free(failure);
    return std::nullopt;
  }
  std::string path(folder);
  g_free(folder);
  return path;
}

void removeRunFolderLater(const std::string& folder) {
  core::runInBackground(
      [folder] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      },
      [] {}, [](const std::string&) {});
}

}  // namespace qv::ai
