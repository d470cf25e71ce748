// The programs the connector's client runs (tar, uname, the connector's own commands): each in a
// process group of its own, its output collected, and ended when it runs past 60 s on the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::connector {

inline constexpr std::int64_t kCommandLimitMs = 60'000;

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs executable with arguments (no shell); done gets the finished result, or none when it
// could not start or was ended at the limit. done runs on the calling thread on a later turn.
using CommandDone = std::function<void(std::optional<CommandResult>)>;
void runConnectorCommand(const std::string& executable, const std::vector<std::string>& arguments, CommandDone done);

}  // namespace qv::connector
