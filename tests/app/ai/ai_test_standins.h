// Stand-ins for the command-line AIs: bash programs written into a temporary HOME's .local/bin
// that record their arguments and working folder, print recorded output, exit with a chosen
// code or sleep. They fake only what the client relies on: the arguments it passes, the lines
// it reads and the wordings it classifies. HOME is given back when the value goes.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp/test_temp_folder.h"

namespace qv::ai::test {

class StandInHome {
 public:
  StandInHome() : home_("qv-ai-home") {
    const char* home = g_getenv("HOME");
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    g_setenv("HOME", home_.path().c_str(), TRUE);
    std::filesystem::create_directories(home_.path() / ".local/bin");
  }
  ~StandInHome() {
    if (savedHome_) {
      g_setenv("HOME", savedHome_->c_str(), TRUE);
    } else {
      g_unsetenv("HOME");
    }
  }
  StandInHome(const StandInHome&) = delete;
  StandInHome& operator=(const StandInHome&) = delete;

  const std::filesystem::path& path() const { return home_.path(); }

  // Writes .local/bin/<name>: it records its arguments (NUL-separated, so an empty one shows)
  // to <name>.args and its folder to <name>.pwd, one run after another in <name>.runs, then
  // runs body. Gives the program's path.
  std::string writeProgram(const std::string& name, const std::string& body) const {
    const std::string record = (home_.path() / name).string();
    const std::filesystem::path program = home_.path() / ".local/bin" / name;
    std::ofstream(program) << "#!/bin/bash\n"
                           << "printf '%s\\0' \"$@\" > '" << record << ".args'\n"
                           << "pwd > '" << record << ".pwd'\n"
                           << "echo run >> '" << record << ".runs'\n"
                           << body << "\n";
    g_chmod(program.c_str(), 0755);
    return program.string();
  }

  // Writes a file into the home folder (recorded output for a stand-in to print).
  std::string writeFile(const std::string& name, const std::string& contents) const {
    return home_.write(name, contents).string();
  }

  // The arguments of the program's last run, or none before any.
  std::optional<std::vector<std::string>> argumentsOf(const std::string& name) const {
    const std::optional<std::string> raw = read(name + ".args");
    if (!raw) return std::nullopt;
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end = raw->find('\0'); end != std::string::npos; end = raw->find('\0', start)) {
      arguments.push_back(raw->substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }
  // The folder of the program's last run.
  std::string folderOf(const std::string& name) const {
    std::string folder = read(name + ".pwd").value_or("");
    while (!folder.empty() && folder.back() == '\n') folder.pop_back();
    return folder;
  }
  int runsOf(const std::string& name) const {
    const std::string runs = read(name + ".runs").value_or("");
    int count = 0;
    for (char c : runs) count += c == '\n' ? 1 : 0;
    return count;
  }

  std::optional<std::string> read(const std::string& name) const {
    std::ifstream in(home_.path() / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  qv::test::TempFolder home_;
  std::optional<std::string> savedHome_;
};

// A process that has not ended; a zombie has ended.
inline bool processAlive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Lines of claude's streamed output: the init line, text deltas and the closing result.
inline std::string streamInitLine(const std::string& model) {
  return R"({"type":"system","subtype":"init","model":")" + model + R"("})";
}
inline std::string streamDeltaLine(const std::string& text) {
  return R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":")" +
         text + R"("}}})";
}
inline std::string streamResultLine(const std::string& result) {
  return R"({"type":"result","subtype":"success","is_error":false,"result":")" + result +
         R"(","total_cost_usd":0.0125,"usage":{"input_tokens":10,"cache_creation_input_tokens":5,)"
         R"("cache_read_input_tokens":100,"output_tokens":42}})";
}

}  // namespace qv::ai::test
