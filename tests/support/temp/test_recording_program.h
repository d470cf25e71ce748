// A stand-in program first on PATH that writes its argument count and arguments, one a line, to
// a record file and exits with a given status; PATH is given back when the value goes.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/temp/test_temp_folder.h"

namespace qv::test {

class RecordingProgram {
 public:
  explicit RecordingProgram(const std::string& name, int exitStatus = 0) : folder_("qv-recording") {
    const char* path = g_getenv("PATH");
    savedPath_ = path ? path : "";
    const std::string program =
        folder_.write(name, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record().string() + ".part' && mv '" +
                                record().string() + ".part' '" + record().string() + "'\nexit " +
                                std::to_string(exitStatus) + "\n")
            .string();
    g_chmod(program.c_str(), 0755);
    g_setenv("PATH", (folder_.path().string() + ":" + savedPath_).c_str(), TRUE);
  }
  ~RecordingProgram() { g_setenv("PATH", savedPath_.c_str(), TRUE); }
  RecordingProgram(const RecordingProgram&) = delete;
  RecordingProgram& operator=(const RecordingProgram&) = delete;

  std::filesystem::path record() const { return folder_.file("record"); }
  // What the last run wrote ("<count>\n<argument>\n..."), or none before any run. The program renames
  // a finished record into place, so a half-written one is never read.
  std::optional<std::string> recorded() const {
    std::ifstream in(record());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempFolder folder_;
  std::string savedPath_;
};

}  // namespace qv::test
