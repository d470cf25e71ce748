// A release feed of the connector for tests and benchmarks: a fixtures folder for the scripted
// server whose files/desktop-releases/connector/ holds "latest.json" and a gzip-compressed tar
// archive whose "velmora-connector/velmora-connector" is the token bridge stand-in (it answers the
// connector's endpoints when installed under that name), with its version in "VERSION"; and a
// home and configuration folder of their own, with the connector's configuration on a free port.
#pragma once

#include <gio/gio.h>
#include <glib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp/test_scoped_home.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::test {

// Runs argv and waits; true for exit status 0.
inline bool runProgram(const std::vector<std::string>& argv) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_SILENCE, &error);
  if (!process) {
    g_error_free(error);
    return false;
  }
  const bool ok = g_subprocess_wait_check(process, nullptr, nullptr);
  g_object_unref(process);
  return ok;
}

inline std::string sha256Hex(const std::string& bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string text = hex;
  g_free(hex);
  return text;
}

class ConnectorFeed {
 public:
  static constexpr const char* kArchive = "velmora-connector-linux-x86_64.tar.gz";

  // bridgeProgram: the built token bridge stand-in. padding: extra bytes in the archive (a file
  // of pseudo-random bytes beside the executable), for benchmarks of large releases.
  ConnectorFeed(const std::string& bridgeProgram, const std::string& version, std::size_t padding = 0)
      : work_("qv-connector-feed"), home_(work_.folder("home")), config_(work_.folder("config")) {
    scoped_.emplace(home_, config_);
    const std::filesystem::path top = work_.folder("build/velmora-connector");
    std::filesystem::copy_file(bridgeProgram, top / "velmora-connector");
    std::ofstream(top / "VERSION") << version;
    if (padding > 0) {
      std::string bytes(padding, '\0');
      std::uint32_t state = 12345;
      for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
      }
      std::ofstream(top / "padding.bin", std::ios::binary) << bytes;
    }
    folder_ = work_.folder("fixtures/files/desktop-releases/connector");
    archivePath_ = folder_ / kArchive;
    runProgram({"tar", "-czf", archivePath_.string(), "-C", (work_.path() / "build").string(), "velmora-connector"});
    writeFeed(version, sha256Hex(readFileBytes(archivePath_)));
  }
  ~ConnectorFeed() { stopConnectors(); }
  ConnectorFeed(const ConnectorFeed&) = delete;
  ConnectorFeed& operator=(const ConnectorFeed&) = delete;

  std::string fixtures() const { return (work_.path() / "fixtures").string(); }
  std::filesystem::path archive() const { return archivePath_; }
  std::filesystem::path home() const { return home_; }
  std::filesystem::path configFolder() const { return config_ / "velmora-connector"; }
  std::string archiveBytes() const { return readFileBytes(archivePath_); }
  std::filesystem::path installedExecutable() const {
    return home_ / ".local/share/velmora-connector/velmora-connector";
  }

  // "latest.json" with one x86-64 and one arm64 entry for the archive.
  void writeFeed(const std::string& version, const std::string& sha256) {
    const std::size_t size = std::filesystem::file_size(archivePath_);
    nlohmann::json feed = {{"version", version},
                           {"files",
                            {{{"key", "linux-x86_64-tgz"}, {"path", kArchive}, {"size", size}, {"sha256", sha256}},
                             {{"key", "linux-arm64-tgz"}, {"path", kArchive}, {"size", size}, {"sha256", sha256}}}}};
    std::ofstream(folder_ / "latest.json") << feed.dump();
  }
  // Replaces the archive with one built by tar from the given folder (made by the caller) and
  // points the feed at it.
  void replaceArchive(const std::filesystem::path& folder, const std::vector<std::string>& members,
                      const std::string& version) {
    // -P keeps member names as given (".." parts too), for archives that must be refused.
    std::vector<std::string> argv = {"tar", "-czPf", archivePath_.string(), "-C", folder.string()};
    argv.insert(argv.end(), members.begin(), members.end());
    runProgram(argv);
    writeFeed(version, sha256Hex(readFileBytes(archivePath_)));
  }

  // The connector's configuration: port and key.
  void configure(int port, const std::string& token = "t", const nlohmann::json& print = nlohmann::json::object()) {
    std::filesystem::create_directories(configFolder());
    std::ofstream(configFolder() / "config.json") << nlohmann::json{{"port", port}, {"ui_token", token}, {"print", print}}.dump();
  }

  // Ends every process whose executable is the installed one (by its id) and waits until they are gone.
  void stopConnectors() const {
    for (int round = 0; round < 200; ++round) {
      const std::vector<int> pids = connectorPids();
      if (pids.empty()) return;
      for (int pid : pids) kill(pid, round < 100 ? SIGTERM : SIGKILL);
      g_usleep(20'000);
    }
  }
  std::vector<int> connectorPids() const {
    std::vector<int> pids;
    std::error_code error;
    const std::filesystem::path installed = std::filesystem::weakly_canonical(installedExecutable(), error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code unreadable;
      std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", unreadable);
      if (unreadable) continue;
      std::string text = exe.string();
      if (const auto deleted = text.find(" (deleted)"); deleted != std::string::npos) text.resize(deleted);
      if (text == installed.string()) pids.push_back(std::stoi(name));
    }
    return pids;
  }

 private:
  TempFolder work_;
  std::filesystem::path home_;
  std::filesystem::path config_;
  std::optional<ScopedHome> scoped_;
  std::filesystem::path folder_;
  std::filesystem::path archivePath_;
};

}  // namespace qv::test
