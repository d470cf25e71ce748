// The progress of the manual full sync: an immutable value the worker reports at every step and
// the interface shows, with its one-line text and bar fraction. It crosses the port as JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/server/server_api_errors.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

enum class SyncStage { conversations, messages, done, cancelled, failed };

struct SyncProgress {
  SyncStage stage = SyncStage::conversations;
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::int64_t messages = 0;
  std::int64_t failed = 0;
  std::int64_t removed = 0;
  std::optional<std::string> error;

  bool running() const { return stage == SyncStage::conversations || stage == SyncStage::messages; }
  std::string statusText() const;
  // done / total in the message stage with a total; none (an indeterminate bar) otherwise.
  std::optional<double> fraction() const;

  Json toJson() const;
  // Fields that are missing or of another kind keep their starting values.
  static SyncProgress fromJson(const Json& json);
  bool operator==(const SyncProgress&) const = default;
};

// 1234567 -> "1.234.567".
std::string groupDigits(std::int64_t value);
// The message of a refusal by the server, else the translated "cannot reach the server" text.
std::string syncErrorText(const server::Failure& failure);

}  // namespace qv::chat
