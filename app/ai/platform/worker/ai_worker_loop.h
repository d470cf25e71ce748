// The local AI worker of the open account: while the main shell is shown it asks the server for
// AI jobs, answers each with this machine's command-line AI, sends the answer back, reports the
// machine's usage and stops taking jobs before the Claude plan runs out. One one-shot timer on
// the process clock arms the next tick; a tick arms it only at its end, so ticks and jobs never
// overlap. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/server/server_outcome.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct AiWorkerStatusChange;

struct AiWorkerStatus {
  int agents = 0;  // the machine's command-line AIs the server registered, from the last poll
  bool busy = false;
  int done = 0;
  int failed = 0;
  std::optional<std::string> message;  // a pause reason, the server lacking the feature, the last job error
  std::optional<std::int64_t> lastFinishedAt;  // epoch milliseconds
  bool paused = false;

  // A copy with the given fields replaced; clearMessage drops the message whatever else is given.
  AiWorkerStatus copyWith(const AiWorkerStatusChange& change) const;
  bool operator==(const AiWorkerStatus&) const = default;
};

struct AiWorkerStatusChange {
  std::optional<int> agents = std::nullopt;
  std::optional<bool> busy = std::nullopt;
  std::optional<int> done = std::nullopt;
  std::optional<int> failed = std::nullopt;
  std::optional<std::string> message = std::nullopt;
  std::optional<std::int64_t> lastFinishedAt = std::nullopt;
  std::optional<bool> paused = std::nullopt;
  bool clearMessage = false;
};

// A call of the AI module: action, parameters, the outcome.
using AiApi = std::function<void(const std::string& action, Json params, server::OutcomeCallback done)>;
// An asynchronous flag; none when it could not be read.
using AiFlagRead = std::function<void(std::function<void(std::optional<bool>)> done)>;

inline constexpr std::int64_t kFirstTickMs = 2'000;
inline constexpr std::int64_t kIdleTickMs = 60'000;      // paused by the guard, or no agents
inline constexpr std::int64_t kNoJobTickMs = 3'000;
inline constexpr std::int64_t kUnsupportedTickMs = 600'000;  // the server lacks the feature
inline constexpr std::int64_t kJobTimeoutMs = 140'000;
inline constexpr std::int64_t kUsageMaxAgeMs = 15 * 60'000;
// The same report is sent again only after this long; a failed one may go 60 s later.
inline constexpr std::int64_t kReportRepeatMs = 300'000;
inline constexpr std::int64_t kFailedReportRetryMs = 60'000;

class AiWorker : public std::enable_shared_from_this<AiWorker> {
 public:
  using Publish = std::function<void(const AiWorkerStatus&)>;

  AiWorker(AiApi api, std::optional<std::string> deviceId, AiFlagRead isEnabled, AiFlagRead isGuardOn,
           Publish publish);

  // No further tick is armed and a job's run is stopped; nothing more is published.
  void stop();
  void schedule(std::int64_t delayMs);
  void tick();
  // Runs one job of a poll's answer and sends its result; done once the result was sent.
  void runJob(const Json& job, std::function<void()> done);
  // Sends the machine's usage report unless the same one went less than 300 s ago.
  void report(bool accept, bool guard, std::optional<std::string> pausedReason, std::function<void()> done);
  // The delay after one more failed poll: 3 x n x n seconds, between 3 and 60 s.
  std::int64_t nextBackoff();

  const AiWorkerStatus& status() const { return status_; }
  bool stopped() const { return stopped_; }

 private:
  void publish(const AiWorkerStatusChange& change);
  void pollForJob();
  void announceSwitchedOff();
  Json withDevice(Json params) const;

  AiApi api_;
  std::optional<std::string> deviceId_;
  AiFlagRead isEnabled_;
  AiFlagRead isGuardOn_;
  Publish publish_;
  AiWorkerStatus status_;
  TimerId timer_ = 0;
  bool stopped_ = false;
  int failures_ = 0;
  std::optional<std::int64_t> lastReportAt_;
  std::string lastReportKey_;
  std::map<std::string, std::string> binaryPaths_;
  CliRunHandle job_;  // the job's run while one goes
};

}  // namespace qv::ai
