#include "app/ai/platform/worker/ai_worker_run_folder.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/core/core_background_task.h"

namespace qv::ai {

namespace {

namespace fs = std::filesystem;

constexpr auto kStaleAge = std::chrono::hours(24);

constexpr std::string_view kRunPrefixes[] = {"quorvel-ai-", "quorvel-usage-"};

struct Worker {
  pid_t pid;
  fs::path cwd;
};

// Every process we may look at, with its working folder.
std::vector<Worker> workingFolders() {
  std::vector<Worker> workers;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignored;
    fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
    if (!ignored) workers.push_back(Worker{static_cast<pid_t>(std::stol(name)), std::move(cwd)});
  }
  return workers;
}

bool isRunFolderName(const std::string& name) {
  for (const std::string_view prefix : kRunPrefixes) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The client that made the folder, from its name ("<prefix><pid>-XXXXXX"); none for a name of the
// older form, which said no owner.
std::optional<pid_t> ownerOf(const std::string& name) {
  for (const std::string_view prefix : kRunPrefixes) {
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") < dash || dash > 9) {
      return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
  }
  return std::nullopt;
}

// A process still runs under that id: the client, or (rarely) one that took its id, whose folder
// then waits for the day-old rule. Another build of the client is a client too.
bool clientAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

std::vector<pid_t> workingIn(const fs::path& folder, const std::vector<Worker>& workers) {
  const std::string below = folder.string() + "/";
  std::vector<pid_t> found;
  for (const Worker& w : workers) {
    if (w.cwd == folder || w.cwd.string().rfind(below, 0) == 0) found.push_back(w.pid);
  }
  return found;
}

// What a killed client's program started in turn outlives it (the parent-death signal ends only
// the program), still in the program's group and folder: the group is ended with the folder.
void endGroupsWorkingIn(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    const pid_t group = getpgid(pid);
    if (group > 1 && group != getpgrp()) {
      kill(-group, SIGKILL);
    } else if (pid != getpid()) {
      kill(pid, SIGKILL);
    }
  }
}

void removeStaleRunFolders() {
  const fs::path temporary(g_get_tmp_dir());
  const std::vector<Worker> workers = workingFolders();
  const auto oldest = fs::file_time_type::clock::now() - kStaleAge;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(temporary, error)) {
    std::error_code ignored;
    const std::string name = entry.path().filename().string();
    if (!isRunFolderName(name) || !entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
    const std::optional<pid_t> owner = ownerOf(name);
    const std::vector<pid_t> users = workingIn(entry.path(), workers);
    if (owner && *owner != getpid() && !clientAlive(*owner)) {
      // The runs of a client that is gone are ended now.
      endGroupsWorkingIn(users);
      fs::remove_all(entry.path(), ignored);
      continue;
    }
    // Of a live client (this one among them), or of one that did not name itself: only once a day
    // old and nobody works in it.
    const auto changed = fs::last_write_time(entry.path(), ignored);
    if (ignored || changed > oldest || !users.empty()) continue;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

std::optional<std::string> makeRunFolder(const std::string& prefix, std::string& error) {
  GError* failure = nullptr;
  // The client's process id in the name tells a later start whose runs these were.
  gchar* folder = g_dir_make_tmp((prefix + std::to_string(getpid()) + "-XXXXXX").c_str(), &failure);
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
