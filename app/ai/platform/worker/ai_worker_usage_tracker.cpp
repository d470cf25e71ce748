/*
 * Keeps the process-wide record of AI runs, rate limits and claude's usage, and tells listeners
 * when it changes. Runs enter through beginRun and leave the running state through finishRun;
 * refreshUsage fetches the usage text in the background and applyUsageRead stores the outcome.
 * statusReport and pauseReason only read this state, the first to describe it as JSON and the
 * second to say why claude should get no work for now. Changes end in notify, which raises the
 * revision that the provider at the end passes on.
 */
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"

#include <glib.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/ai/platform/worker/ai_worker_usage_read.h"
#include "app/core/core_app_version.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// The first count characters of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t count) {
  // Counts characters, not bytes, so that the cut cannot fall inside a multi-byte character.
  if (g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())) <= static_cast<glong>(count)) return text;
  const char* end = g_utf8_offset_to_pointer(text.c_str(), static_cast<glong>(count));
  return std::string(text.c_str(), static_cast<std::size_t>(end - text.c_str()));
}

struct LocalClock {
  int hour = 0;
  int minute = 0;
  int day = 1;
  int month = 1;
};
// If the moment cannot be represented, the defaults give 00:00 on 1/1.
LocalClock localClock(std::int64_t epochMillis) {
  LocalClock parts;
  if (GDateTime* moment = g_date_time_new_from_unix_local(epochMillis / 1000)) {
    parts = {g_date_time_get_hour(moment), g_date_time_get_minute(moment), g_date_time_get_day_of_month(moment),
             g_date_time_get_month(moment)};
    g_date_time_unref(moment);
  }
  return parts;
}

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string hoursAndMinutes(std::int64_t epochMillis) {
  const LocalClock parts = localClock(epochMillis);
  return twoDigits(parts.hour) + ":" + twoDigits(parts.minute);
}

// None covers a value that is no object, a missing name and a non-number alike, so callers can
// fall back to another source.
std::optional<double> numberAt(const Json& map, const char* name) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(name);
  if (found == map.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// The rate limit's reset (epoch milliseconds) and utilization; the five-hour window's own take
// precedence.
struct RateLimitFigures {
  std::optional<std::int64_t> resetsAt;
  std::optional<double> utilization;
};
// Each figure falls back on its own: a five-hour window that has only a reset still takes its
// utilization from the top level.
RateLimitFigures rateLimitFigures(const Json& information) {
  RateLimitFigures figures;
  const Json windows = information.value("unifiedWindows", Json());
  const Json fiveHour = windows.is_object() ? windows.value("five_hour", Json()) : Json();
  const auto resets = numberAt(fiveHour, "resetsAt") ? numberAt(fiveHour, "resetsAt") : numberAt(information, "resetsAt");
  // The source counts seconds; 1700000000 becomes 1700000000000 milliseconds.
  if (resets) figures.resetsAt = static_cast<std::int64_t>(*resets * 1000);
  figures.utilization =
      numberAt(fiveHour, "utilization") ? numberAt(fiveHour, "utilization") : numberAt(information, "utilization");
  return figures;
}

}  // namespace

// Local time with milliseconds and no zone offset; an empty string if the moment cannot be
// represented.
std::string localIsoTime(std::int64_t epochMillis) {
  GDateTime* moment = g_date_time_new_from_unix_local(epochMillis / 1000);
  if (!moment) return "";
  gchar* base = g_date_time_format(moment, "%Y-%m-%dT%H:%M:%S");
  g_date_time_unref(moment);
  char millis[8];
  // The second remainder keeps the part within 0 to 999 for negative input too, so it is three
  // digits wide; 1234 gives ".234".
  std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(((epochMillis % 1000) + 1000) % 1000));
  std::string text = std::string(base ? base : "") + millis;
  g_free(base);
  return text;
}

// Grows with the clock until finishRun sets the duration, then stays fixed.
std::int64_t CliRun::elapsedMs() const { return durationMs ? *durationMs : nowMillis() - startedAt; }

CliUsageTracker& CliUsageTracker::instance() {
  // Because it is never destroyed, the idle callback, the usage callback and the removers from
  // addListener can hold a plain pointer to it.
  static CliUsageTracker* tracker = new CliUsageTracker();  // lives as long as the process
  return *tracker;
}

// The revision rises first, so listeners already see the new number. They are called from a copy
// of the map, because a listener may add or remove listeners while it runs; one removed during the
// round is still called in that round.
void CliUsageTracker::notify() {
  ++revision_;
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) runGuarded(listener);
}

// The returned function removes the listener. Ids are not reused, so calling it twice cannot
// remove somebody else's.
std::function<void()> CliUsageTracker::addListener(std::function<void()> listener) {
  const int id = ++nextListener_;
  listeners_[id] = std::move(listener);
  return [this, id] { listeners_.erase(id); };
}

CliRunPtr CliUsageTracker::beginRun(const std::string& engine, const std::string& preview, const std::string& source) {
  auto run = std::make_shared<CliRun>();
  run->id = ++runSeq_;
  run->engine = engine;
  run->source = source;
  run->preview = core::trimmedText(preview);
  run->startedAt = nowMillis();
  // Newest first: currentRun and the recent list rely on this order, and cutting the list at
  // kMaxRuns drops the oldest. A dropped run lives on while its caller holds the pointer, but it
  // no longer counts in the report.
  runs_.insert(runs_.begin(), run);
  if (runs_.size() > kMaxRuns) runs_.resize(kMaxRuns);
  notify();
  return run;
}

// The presence of an error alone decides the status, and a result given with it is still stored.
// Without a result, the text gathered so far remains.
void CliUsageTracker::finishRun(const CliRunPtr& run, std::optional<std::string> result,
                                std::optional<std::string> error) {
  run->durationMs = nowMillis() - run->startedAt;
  if (result) run->text = std::move(*result);
  run->status = error ? "error" : "done";
  run->error = std::move(error);
  notify();
}

void CliUsageTracker::recordRateLimit(const std::string& engine, const Json& information) {
  // Anything but an object is replaced by an empty one, so there is a place for the time of
  // receipt. pauseReason needs "_at" when the limit names no reset.
  Json stored = information.is_object() ? information : Json::object();
  stored["_at"] = nowMillis();
  // Checked before the assignment below, which would create the entry; each engine is thus listed
  // once, in order of first appearance.
  if (!rateLimits_.contains(engine)) rateLimitEngines_.push_back(engine);
  rateLimits_[engine] = std::move(stored);
  notify();
}

// For frequent changes. A call within kNoticeGapMs of the last notice is dropped, not postponed,
// so a final change must use notify directly, as finishRun does.
void CliUsageTracker::notifySoon() {
  const std::int64_t now = nowMillis();
  if (now - lastNoticeAt_ < kNoticeGapMs) return;
  lastNoticeAt_ = now;
  notify();
}

// Returns the newest running run, or null when none is running.
CliRunPtr CliUsageTracker::currentRun() const {
  for (const CliRunPtr& run : runs_) {
    if (run->status == "running") return run;
  }
  return nullptr;
}

// The ordered JSON keeps the keys as inserted. "current", "usage" and "rate_limit" appear only
// when there is something to tell, while "runs" and "recent" are present even when empty.
nlohmann::ordered_json CliUsageTracker::statusReport() const {
  using Ordered = nlohmann::ordered_json;
  Ordered report = Ordered::object();
  report["app_version"] = core::kAppVersion;
  report["os"] = "linux";
  const CliRunPtr current = currentRun();
  report["busy"] = current != nullptr;
  if (current) {
    report["current"] = {{"engine", current->engine},
                         {"source", current->source},
                         {"model", current->model},
                         {"elapsed_ms", current->elapsedMs()},
                         {"chars", g_utf8_strlen(current->text.c_str(), static_cast<gssize>(current->text.size()))}};
  }
  // Windows and an error can appear together: a failed read leaves the previous snapshot in place
  // and adds its error.
  if (usage_ || usageError_) {
    Ordered usage = Ordered::object();
    usage["plan"] = usage_ ? usage_->plan : "";
    Ordered windows = Ordered::array();
    if (usage_) {
      for (const CliUsageWindow& window : usage_->windows) {
        Ordered entry = {{"kind", window.kind}, {"label", window.label}, {"percent", window.percent}};
        if (window.resetsAt) entry["resets_at"] = localIsoTime(*window.resetsAt);
        windows.push_back(std::move(entry));
      }
    }
    usage["windows"] = std::move(windows);
    if (usageUpdatedAt_) usage["updated_at"] = localIsoTime(*usageUpdatedAt_);
    if (usageError_) usage["error"] = *usageError_;
    report["usage"] = std::move(usage);
  }
  if (const auto claude = rateLimits_.find("claude"); claude != rateLimits_.end()) {
    const RateLimitFigures figures = rateLimitFigures(claude->second);
    // Utilization is a fraction, so 0.42 is reported as 42; -1 means that it is not known.
    Ordered limit = {{"status", jsonTextForm(claude->second.value("status", Json()))},
                     {"percent", figures.utilization ? static_cast<int>(std::lround(*figures.utilization * 100)) : -1}};
    if (figures.resetsAt) limit["resets_at"] = localIsoTime(*figures.resetsAt);
    report["rate_limit"] = std::move(limit);
  }
  std::int64_t done = 0, failed = 0, inTokens = 0, outTokens = 0, doneMs = 0, doneOut = 0;
  double cost = 0;
  for (const CliRunPtr& run : runs_) {
    // Input includes tokens read from the cache. Token and cost totals cover the runs in every
    // state, the running one too.
    inTokens += run->inputTokens + run->cacheReadTokens;
    outTokens += run->outputTokens;
    cost += run->costUsd.value_or(0);
    // Time and output for the averages come from successful runs only, so failures do not distort
    // the speed.
    if (run->status == "done") {
      ++done;
      doneMs += run->durationMs.value_or(0);
      doneOut += run->outputTokens;
    } else if (run->status == "error") {
      ++failed;
    }
  }
  // Three done runs with 6000 ms and 300 output tokens in total give avg_ms 2000 and tok_per_s 50.
  // The conditions avoid a division by zero when nothing is done or no time was measured.
  report["runs"] = {{"count", runs_.size()},
                    {"done", done},
                    {"failed", failed},
                    {"in_tokens", inTokens},
                    {"out_tokens", outTokens},
                    {"cost_usd", cost},
                    {"avg_ms", done > 0 ? doneMs / done : 0},
                    {"tok_per_s", doneMs > 0 ? static_cast<double>(doneOut) / (static_cast<double>(doneMs) / 1000) : 0.0}};
  Ordered recent = Ordered::array();
  for (const CliRunPtr& run : runs_) {
    // The limit counts the entries added, so running runs, which are skipped, take no place.
    if (recent.size() >= kReportedRuns) break;
    if (run->status == "running") continue;
    Ordered entry = {{"engine", run->engine},
                     {"source", run->source},
                     {"model", run->model},
                     {"status", run->status},
                     {"at", localIsoTime(run->startedAt)},
                     {"duration_ms", run->durationMs.value_or(0)},
                     {"in", run->inputTokens + run->cacheReadTokens},
                     {"out", run->outputTokens}};
    if (run->error) entry["error"] = firstChars(*run->error, kReportedErrorChars);
    recent.push_back(std::move(entry));
  }
  report["recent"] = std::move(recent);
  return report;
}

// Gives the text to show when claude should rest, or none when it may work. The rate limit
// reported during runs is checked first, then the windows of the last usage snapshot.
std::optional<std::string> CliUsageTracker::pauseReason() const {
  const std::int64_t now = nowMillis();
  if (const auto claude = rateLimits_.find("claude"); claude != rateLimits_.end()) {
    const Json& information = claude->second;
    const auto status = information.find("status");
    // A missing or null status says nothing about a limit; any text other than "allowed" counts as
    // one.
    if (status != information.end() && !status->is_null() && jsonTextForm(*status) != "allowed") {
      const RateLimitFigures figures = rateLimitFigures(information);
      const std::int64_t seenAt = jsonInteger(information, "_at");
      // With a known reset the pause lasts until then; otherwise it lasts kUnknownResetPauseMs
      // from the time of receipt.
      const bool pauses = figures.resetsAt ? *figures.resetsAt > now : now < seenAt + kUnknownResetPauseMs;
      if (pauses) {
        const std::string reset = figures.resetsAt ? " — đặt lại lúc " + hoursAndMinutes(*figures.resetsAt) : "";
        return core::translateText("Claude đã chạm hạn mức gói{p}. Hệ thống dùng AI dự phòng.", {{"p", reset}});
      }
    }
  }
  if (!usage_) return std::nullopt;
  for (const CliUsageWindow& window : usage_->windows) {
    // A window whose reset has passed no longer counts, even if the snapshot still shows it full.
    // One without a reset time counts as long as the snapshot is kept. The first window that
    // qualifies supplies the reason.
    if (window.percent < kPausePercent || (window.resetsAt && *window.resetsAt <= now)) continue;
    std::string reason = "Hạn mức ";
    if (window.kind == "session") {
      reason += core::translateText("phiên 5 giờ");
    } else {
      reason += "tuần";
      if (!window.label.empty()) reason += " (" + window.label + ")";
    }
    reason += " của Claude đã dùng " + std::to_string(window.percent) + "% — tạm ngừng nhận việc";
    if (window.resetsAt) {
      reason += " tới " + hoursAndMinutes(*window.resetsAt);
      // A week can reset days ahead, so the hour alone would not tell which day; the result reads
      // like "17:00 3/3".
      if (window.kind == "week") {
        const LocalClock parts = localClock(*window.resetsAt);
        reason += " " + std::to_string(parts.day) + "/" + std::to_string(parts.month);
      }
    }
    reason += " để giữ phần còn lại cho bạn. Hệ thống dùng AI dự phòng.";
    return reason;
  }
  return std::nullopt;
}

// Calls made during a load join its waiters, so only one query runs at a time. An answer younger
// than maxAgeMs calls done at once; a maxAgeMs of 0 asks again.
void CliUsageTracker::refreshUsage(std::int64_t maxAgeMs, std::function<void()> done) {
  if (loading_) {
    if (done) usageWaiters_.push_back(std::move(done));
    return;
  }
  // The time is also set after a failed read, so a failure is not retried until it is old enough.
  if (usageUpdatedAt_ && nowMillis() - *usageUpdatedAt_ < maxAgeMs) {
    if (done) done();
    return;
  }
  // Set before the idle turn, so that a second request arriving in between joins this load.
  loading_ = true;
  if (done) usageWaiters_.push_back(std::move(done));
  loadUsage();
}

void CliUsageTracker::loadUsage() {
  // One turn of the loop first, so whoever asked finishes what it was doing.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* tracker = static_cast<CliUsageTracker*>(data);
        // loading_ already covers the wait for this turn; refreshing_ is true only from here until
        // the answer is applied.
        tracker->refreshing_ = true;
        tracker->notify();
        readClaudeUsage([tracker](UsageRead read) { tracker->applyUsageRead(read); });
        return G_SOURCE_REMOVE;
      },
      this);
}

// Takes one answer, of whatever kind, and ends the load. Only a readable snapshot replaces usage_;
// the other outcomes keep the old figures.
void CliUsageTracker::applyUsageRead(const UsageRead& read) {
  if (!read.claudeFound) {
    usageError_.reset();
  } else if (read.failure) {
    std::string text = *read.failure;
    // Removes each "Exception: " prefix, 11 bytes long, searching from the start again after every
    // cut.
    for (std::size_t at = text.find("Exception: "); at != std::string::npos; at = text.find("Exception: ")) {
      text.erase(at, 11);
    }
    usageError_ = text;
  } else if (auto snapshot = parseClaudeUsage(read.text, nowMillis())) {
    usage_ = std::move(*snapshot);
    usageError_.reset();
  } else {
    const std::string trimmed = core::trimmedText(read.text);
    // Text without any window is shown as the error, first line only; when there is no line break,
    // substr takes it whole.
    usageError_ = trimmed.empty() ? core::translateText("Không đọc được hạn mức") : trimmed.substr(0, trimmed.find('\n'));
  }
  usageUpdatedAt_ = nowMillis();
  // The flags are cleared and the waiters moved out before any of them runs. A waiter may
  // therefore call refreshUsage again, and its new entry goes into the emptied list, not the one
  // being walked.
  refreshing_ = false;
  loading_ = false;
  notify();
  auto waiters = std::move(usageWaiters_);
  usageWaiters_.clear();
  for (auto& waiter : waiters) runGuarded(waiter);
}

// Listeners and the revision stay, so existing subscribers are told of the reset.
void CliUsageTracker::resetForTest() {
  runs_.clear();
  rateLimits_.clear();
  rateLimitEngines_.clear();
  runSeq_ = 0;
  lastNoticeAt_ = 0;
  usage_.reset();
  usageUpdatedAt_.reset();
  usageError_.reset();
  refreshing_ = false;
  loading_ = false;
  usageWaiters_.clear();
  notify();
}

void CliUsageTracker::setUsageForTest(CliUsageSnapshot snapshot) {
  usage_ = std::move(snapshot);
  // Marks the snapshot as fresh, so refreshUsage with a longer maximum age does not start claude.
  usageUpdatedAt_ = nowMillis();
  notify();
}

// The pointer is the same in each view, so the revision is what tells one view from the next.
// Disposal calls the remover from addListener, after which no further views are emitted.
const Holder<CliUsageTrackerView> cliUsageTrackerProvider{"cliUsageTrackerProvider", [](Ref& ref) {
  CliUsageTracker& tracker = CliUsageTracker::instance();
  auto emit = ref.emitter<CliUsageTrackerView>();
  ref.onDispose(tracker.addListener([emit, &tracker] { emit({&tracker, tracker.revision()}); }));
  return CliUsageTrackerView{&tracker, tracker.revision()};
}};

}  // namespace qv::ai
