// What this program's command-line AI runs did and how close the Claude plan is to its limits:
// every run, claude's rate-limit information and its '/usage' windows, for the whole process
// (it outlives account changes). The worker reports it to the server and pauses on it; screens
// watch it through cliUsageTrackerProvider. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_usage_text.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct UsageRead;

// One run of a command-line AI. Times are epoch milliseconds.
struct CliRun {
  int id = 0;
  std::string engine;
  std::string source;  // where the run comes from, already translated
  std::string preview;
  std::int64_t startedAt = 0;
  std::string status = "running";  // "running", "done" or "error"
  std::string model;
  std::string text;  // the streamed text so far, then the answer
  std::optional<std::string> error;
  std::optional<std::int64_t> durationMs;
  std::int64_t inputTokens = 0;  // input plus cache-creation input
  std::int64_t outputTokens = 0;
  std::int64_t cacheReadTokens = 0;
  std::optional<double> costUsd;

  std::int64_t elapsedMs() const;
};

using CliRunPtr = std::shared_ptr<CliRun>;

class CliUsageTracker {
 public:
  static constexpr std::size_t kMaxRuns = 60;
  static constexpr std::size_t kReportedRuns = 10;
  static constexpr std::size_t kReportedErrorChars = 160;
  // Streamed text reaches listeners at most this often.
  static constexpr std::int64_t kNoticeGapMs = 80;
  // A usage limit this high pauses the machine.
  static constexpr int kPausePercent = 95;
  // A rate limit without its reset time pauses at most this long after it was seen: a paused
  // machine runs no job, so claude would never send the event that lifts the pause.
  static constexpr std::int64_t kUnknownResetPauseMs = 5LL * 60 * 60 * 1000;

  // The one tracker of the process, made at first use.
  static CliUsageTracker& instance();

  CliRunPtr beginRun(const std::string& engine, const std::string& preview, const std::string& source);
  void finishRun(const CliRunPtr& run, std::optional<std::string> result, std::optional<std::string> error);
  void recordRateLimit(const std::string& engine, const Json& information);
  void notifySoon();

  CliRunPtr currentRun() const;
  nlohmann::ordered_json statusReport() const;
  std::optional<std::string> pauseReason() const;

  // Makes sure the usage snapshot is at most maxAgeMs old; everyone who asks while a load runs
  // waits for that one. done (may be empty) runs once the snapshot is as fresh as asked.
  void refreshUsage(std::int64_t maxAgeMs = 0, std::function<void()> done = {});

  const std::vector<CliRunPtr>& runs() const { return runs_; }
  const std::map<std::string, Json>& rateLimits() const { return rateLimits_; }
  // The engines of rateLimits in the order they were first recorded.
  const std::vector<std::string>& rateLimitEngines() const { return rateLimitEngines_; }
  const std::optional<CliUsageSnapshot>& usage() const { return usage_; }
  std::optional<std::int64_t> usageUpdatedAt() const { return usageUpdatedAt_; }
  const std::optional<std::string>& usageError() const { return usageError_; }
  bool refreshing() const { return refreshing_; }
  // How many changes were announced so far.
  std::uint64_t revision() const { return revision_; }

  // Listeners hear of every change; the returned function removes the listener.
  std::function<void()> addListener(std::function<void()> listener);

  // Back to its first state, and a snapshot as if '/usage' had been read (tests).
  void resetForTest();
  void setUsageForTest(CliUsageSnapshot snapshot);

 private:
  CliUsageTracker() = default;
  void notify();
  void loadUsage();
  void applyUsageRead(const UsageRead& read);

  std::vector<CliRunPtr> runs_;  // newest first
  std::map<std::string, Json> rateLimits_;
  std::vector<std::string> rateLimitEngines_;
  int runSeq_ = 0;
  std::int64_t lastNoticeAt_ = 0;
  std::optional<CliUsageSnapshot> usage_;
  std::optional<std::int64_t> usageUpdatedAt_;
  std::optional<std::string> usageError_;
  bool refreshing_ = false;
  std::vector<std::function<void()>> usageWaiters_;  // the callers of the running load
  bool loading_ = false;
  std::uint64_t revision_ = 0;
  int nextListener_ = 0;
  std::map<int, std::function<void()>> listeners_;
};

// Local ISO 8601 time without a zone, with milliseconds, of epoch milliseconds.
std::string localIsoTime(std::int64_t epochMillis);

// The tracker for screens: its value changes with each change of the tracker.
struct CliUsageTrackerView {
  CliUsageTracker* tracker = nullptr;
  std::uint64_t revision = 0;
  bool operator==(const CliUsageTrackerView&) const = default;
};
extern const Holder<CliUsageTrackerView> cliUsageTrackerProvider;

}  // namespace qv::ai
