#include "app/ai/platform/worker/ai_worker_live_groups.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace qv::ai {

namespace {

constexpr gint64 kExitGraceUs = 3'000'000;
constexpr gulong kExitPollUs = 20'000;

std::map<pid_t, std::string>& liveGroups() {
  static auto* groups = new std::map<pid_t, std::string>();
  return *groups;
}

// The leader may be a zombie no main loop will reap now: reap it here, then ask the group.
bool groupGone(pid_t group) {
  waitpid(group, nullptr, WNOHANG);
  return kill(-group, 0) != 0;
}

bool allGone() {
  for (const auto& [group, folder] : liveGroups()) {
    if (!groupGone(group)) return false;
  }
  return true;
}

}  // namespace

void noteLiveGroup(pid_t group, const std::string& folder) {
  static const bool arranged = [] { return std::atexit(endLiveGroupsNow) == 0; }();
  (void)arranged;
  liveGroups()[group] = folder;
}

void forgetLiveGroup(pid_t group) { liveGroups().erase(group); }

void endLiveGroupsNow() {
  auto& groups = liveGroups();
  if (groups.empty()) return;
  for (const auto& [group, folder] : groups) kill(-group, SIGTERM);
  const gint64 deadline = g_get_monotonic_time() + kExitGraceUs;
  while (!allGone() && g_get_monotonic_time() < deadline) g_usleep(kExitPollUs);
  for (const auto& [group, folder] : groups) {
    if (!groupGone(group)) kill(-group, SIGKILL);
    waitpid(group, nullptr, WNOHANG);
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  groups.clear();
}

}  // namespace qv::ai
