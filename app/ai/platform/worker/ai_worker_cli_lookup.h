// Where a command-line AI is installed: the login shell's own look-up first, then the usual
// places. Interface thread; the answer comes on a later turn of the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv::ai {

inline constexpr std::int64_t kCliLookupTimeoutMs = 6'000;

using CliPathDone = std::function<void(std::optional<std::string> path)>;

// The program's path, or none. The name reaches the shell as an argument of its own, never as
// part of its command text; a name that is not a plain program name is never looked up.
void findCliBinary(const std::string& name, CliPathDone done);

}  // namespace qv::ai
