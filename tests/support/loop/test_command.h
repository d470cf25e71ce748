// What a shell command printed on its standard output (the sound server's list of what plays).
#pragma once

#include <glib.h>

#include <string>

namespace qv::test {

inline std::string commandOutput(const char* command) {
  gchar* out = nullptr;
  g_spawn_command_line_sync(command, &out, nullptr, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

}  // namespace qv::test
