// A test's own HOME and desktop folders, so saves into the downloads folder land in a temporary
// folder and the desktop's settings of the machine do not count.
#pragma once

#include <glib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

// HOME and XDG_CONFIG_HOME for one case (an empty config folder: no desktop download folder),
// given back after it.
class ScopedHome {
 public:
  ScopedHome(std::optional<std::filesystem::path> home, const std::filesystem::path& config) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = g_getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    if (home) {
      g_setenv("HOME", home->c_str(), TRUE);
    } else {
      g_unsetenv("HOME");
    }
    g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
    g_reload_user_special_dirs_cache();
  }
  ~ScopedHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        g_setenv(name, value->c_str(), TRUE);
      } else {
        g_unsetenv(name);
      }
    }
    g_reload_user_special_dirs_cache();
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace qv::test
