#include "app/ai/platform/worker/ai_worker_run_folder.h"

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "app/core/core_background_task.h"

namespace qv::ai {

namespace {

namespace fs = std::filesystem;

constexpr auto kStaleAge = std::chrono::hours(24);

// The working folders of every process we may look at.
std::set<fs::path> foldersInUse() {
  std::set<fs::path> folders;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::error_code ignored;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
    if (!ignored) folders.insert(cwd);
  }
  return folders;
}

bool isRunFolderName(const std::string& name) {
  return name.rfind("quorvel-ai-", 0) == 0 || name.rfind("quorvel-usage-", 0) == 0;
}

bool usedBy(const fs::path& folder, const std::set<fs::path>& inUse) {
  const std::string prefix = folder.string() + "/";
  for (const fs::path& cwd : inUse) {
    if (cwd == folder || cwd.string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

void removeStaleRunFolders() {
  const fs::path temporary(g_get_tmp_dir());
  const std::set<fs::path> inUse = foldersInUse();
  const auto oldest = fs::file_time_type::clock::now() - kStaleAge;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(temporary, error)) {
    std::error_code ignored;
    if (!isRunFolderName(entry.path().filename().string()) || !entry.is_directory(ignored) || entry.is_symlink(ignored)) {
      continue;
    }
    const auto changed = fs::last_write_time(entry.path(), ignored);
    if (ignored || changed > oldest || usedBy(entry.path(), inUse)) continue;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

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

void removeStaleRunFoldersLater(std::function<void()> done) {
  auto finished = [done] {
    if (done) done();
  };
  core::runInBackground([] { removeStaleRunFolders(); }, finished, [finished](const std::string&) { finished(); });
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
