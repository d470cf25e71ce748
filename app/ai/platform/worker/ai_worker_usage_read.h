// claude's '/usage' text, asked of the program itself in a throw-away folder. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv::ai {

inline constexpr std::int64_t kUsageQueryTimeoutMs = 45'000;

struct UsageRead {
  bool claudeFound = true;
  std::string text;                    // what '/usage' printed, when it could be read
  std::optional<std::string> failure;  // why it could not
};

void readClaudeUsage(std::function<void(UsageRead)> done);

}  // namespace qv::ai
