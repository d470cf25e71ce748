// What a shell command printed on its standard output (the sound server's list of what plays), and
// whether this process plays the ring tone.
#pragma once

#include <glib.h>
#include <unistd.h>

#include <string>

namespace qv::test {

inline std::string commandOutput(const char* command) {
  gchar* out = nullptr;
  g_spawn_command_line_sync(command, &out, nullptr, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

// The sound server's entry of what this process plays under that media name (its file's name), or
// "" when it plays nothing by that name: the call tests running side by side share one sound
// server, so another test's stream never counts.
inline std::string playedHere(const std::string& media, const char* volume = "") {
  const std::string inputs = commandOutput("pactl list sink-inputs");
  const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  for (size_t at = inputs.find("Sink Input #"); at != std::string::npos;) {
    const size_t next = inputs.find("Sink Input #", at + 1);
    const std::string block = inputs.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (block.find(media) != std::string::npos && block.find(ours) != std::string::npos &&
        block.find(volume) != std::string::npos) {
      return block;
    }
    at = next;
  }
  return {};
}

// Whether this process plays the ring tone (at the volume, when given, as pactl prints it: " 80% ").
inline bool ringPlaysHere(const char* volume = "") { return !playedHere("ring.wav", volume).empty(); }

}  // namespace qv::test
