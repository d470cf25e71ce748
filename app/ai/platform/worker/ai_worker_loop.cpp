#include "app/ai/platform/worker/ai_worker_loop.h"

#include <glib.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_cli_lookup.h"
#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// A job's value as text (a number as its decimal text), or the default when it is missing.
std::string jobText(const Json& job, const char* name, const std::string& fallback = "") {
  const auto found = job.find(name);
  if (found == job.end() || found->is_null()) return fallback;
  return jsonTextForm(*found);
}

int agentsOf(const Json& answer) {
  const auto found = answer.find("agents");
  return found != answer.end() && found->is_number() ? static_cast<int>(found->get<double>()) : 0;
}

bool serverLacksFeature(const server::Outcome& outcome) {
  const auto* refused = outcome.failure ? std::get_if<server::ApiFailure>(&*outcome.failure) : nullptr;
  return refused && refused->status && (*refused->status == 404 || *refused->status == 403);
}

std::string runLabel(const std::string& source) {
  if (source == "server" || source.empty()) return core::translateText("Máy chủ · kênh / trợ lý");
  if (source == "test") return core::translateText("Máy chủ gửi thử");
  return "Máy chủ · " + source;
}

}  // namespace

AiWorkerStatus AiWorkerStatus::copyWith(const AiWorkerStatusChange& change) const {
  AiWorkerStatus next = *this;
  if (change.agents) next.agents = *change.agents;
  if (change.busy) next.busy = *change.busy;
  if (change.done) next.done = *change.done;
  if (change.failed) next.failed = *change.failed;
  if (change.message) next.message = change.message;
  if (change.lastFinishedAt) next.lastFinishedAt = change.lastFinishedAt;
  if (change.paused) next.paused = *change.paused;
  if (change.clearMessage) next.message.reset();
  return next;
}

AiWorker::AiWorker(AiApi api, std::optional<std::string> deviceId, AiFlagRead isEnabled, AiFlagRead isGuardOn,
                   Publish publish)
    : api_(std::move(api)),
      deviceId_(std::move(deviceId)),
      isEnabled_(std::move(isEnabled)),
      isGuardOn_(std::move(isGuardOn)),
      publish_(std::move(publish)) {}

void AiWorker::stop() {
  stopped_ = true;
  if (timer_) clock().cancelTimer(timer_);
  timer_ = 0;
  // A job under way is stopped too; its answer still goes out if the account is still open.
  if (job_) job_->cancel();
  job_.reset();
}

void AiWorker::schedule(std::int64_t delayMs) {
  if (stopped_) return;
  if (timer_) clock().cancelTimer(timer_);
  std::weak_ptr<AiWorker> weak = weak_from_this();
  timer_ = clock().startTimer(delayMs, [weak] {
    if (auto worker = weak.lock()) {
      worker->timer_ = 0;
      worker->tick();
    }
  });
}

void AiWorker::publish(const AiWorkerStatusChange& change) {
  status_ = status_.copyWith(change);
  if (!stopped_ && publish_) publish_(status_);
}

Json AiWorker::withDevice(Json params) const {
  params["device_id"] = deviceId_ ? Json(*deviceId_) : Json();
  return params;
}

std::int64_t AiWorker::nextBackoff() {
  const std::int64_t n = ++failures_;
  return std::clamp<std::int64_t>(3'000 * n * n, 3'000, 60'000);
}

void AiWorker::tick() {
  if (stopped_) return;
  auto self = shared_from_this();
  isEnabled_([self](std::optional<bool> enabled) {
    // A switch that cannot be read ends the loop until the worker is made again.
    if (!enabled || self->stopped_) return;
    if (!*enabled) return self->announceSwitchedOff();
    if (self->status_.agents <= 0) return self->pollForJob();
    CliUsageTracker::instance().refreshUsage(kUsageMaxAgeMs);
    self->isGuardOn_([self](std::optional<bool> guardRead) {
      const bool guard = guardRead.value_or(true);
      const std::optional<std::string> reason =
          guard ? CliUsageTracker::instance().pauseReason() : std::nullopt;
      if (!reason) return self->report(true, guard, std::nullopt, [self] { self->pollForJob(); });
      self->publish({.message = reason, .paused = true});
      self->api_("agent_poll", self->withDevice({{"accept", false}}), [](server::Outcome) {});
      self->report(false, guard, reason, [self] { self->schedule(kIdleTickMs); });
    });
  });
}

void AiWorker::pollForJob() {
  if (stopped_) return;
  auto self = shared_from_this();
  api_("agent_poll", withDevice(Json::object()), [self](server::Outcome outcome) {
    if (!outcome.ok()) {
      if (serverLacksFeature(outcome)) {
        self->publish(
            {.message = core::translateText("Máy chủ chưa hỗ trợ nhận việc cho CLI (cập nhật backend)."), .paused = true});
        return self->schedule(kUnsupportedTickMs);
      }
      return self->schedule(self->nextBackoff());
    }
    self->failures_ = 0;
    const int agents = agentsOf(outcome.value);
    self->publish({.agents = agents, .paused = false});
    if (agents == 0) return self->schedule(kIdleTickMs);
    const auto job = outcome.value.find("job");
    if (job == outcome.value.end() || !job->is_object()) return self->schedule(kNoJobTickMs);
    self->runJob(*job, [self] { self->schedule(0); });
  });
}

void AiWorker::announceSwitchedOff() {
  publish({.paused = true});
  auto self = shared_from_this();
  api_("agent_poll", withDevice({{"accept", false}}), [self](server::Outcome outcome) {
    if (outcome.ok()) self->publish({.agents = agentsOf(outcome.value)});
    // Announced once: no further tick until the worker is made again.
    self->report(false, true, std::nullopt, [] {});
  });
}

void AiWorker::runJob(const Json& job, std::function<void()> done) {
  const std::string engine = jobText(job, "engine", "claude");
  const std::int64_t startedAt = nowMillis();
  publish({.busy = true});
  auto self = shared_from_this();
  const Json jobId = job.value("id", Json());
  auto finish = [self, engine, startedAt, jobId, done = std::move(done)](CliOutcome outcome) {
    self->job_.reset();
    if (!outcome.ok()) self->binaryPaths_.erase(engine);
    Json params = self->withDevice({{"job_id", jobId}});
    if (outcome.ok()) {
      params["content"] = outcome.answer;
    } else {
      params["error"] = *outcome.error;
    }
    params["duration_ms"] = nowMillis() - startedAt;
    self->api_("agent_result", std::move(params), [self, outcome, done](server::Outcome) {
      const AiWorkerStatus& now = self->status_;
      if (outcome.ok()) {
        self->publish({.busy = false, .done = now.done + 1, .lastFinishedAt = nowMillis(), .clearMessage = true});
      } else {
        self->publish({.busy = false, .failed = now.failed + 1, .message = outcome.error, .lastFinishedAt = nowMillis()});
      }
      done();
    });
  };
  CliPrompt prompt;
  prompt.engine = engine;
  prompt.prompt = jobText(job, "prompt");
  prompt.label = runLabel(jobText(job, "source"));
  prompt.preview = jobText(job, "preview");
  prompt.options = CliRunOptions{jobText(job, "model"), jobText(job, "effort"), jobText(job, "fallback_model")};
  prompt.system = jobText(job, "system");
  prompt.timeoutMs = kJobTimeoutMs;
  if (!isKnownCliEngine(engine)) {
    // Logged without its prompt: the prompt may carry customers' words.
    g_warning("[ai] job %s names an engine this machine does not run", jobId.dump().c_str());
    return finish(CliOutcome{"", unknownEngineText()});
  }
  auto run = [self, prompt, engine, finish](std::optional<std::string> path) mutable {
    if (!path) {
      return finish(CliOutcome{"", core::translateText("Không tìm thấy {p} trên máy",
                                                       {{"p", cliEngineDisplayName(engine)}})});
    }
    self->binaryPaths_[engine] = *path;
    prompt.path = *path;
    if (self->stopped_) return finish(CliOutcome{"", core::translateText("Đã dừng")});
    self->job_ = runCliPrompt(std::move(prompt), std::move(finish));
  };
  if (const auto known = binaryPaths_.find(engine); known != binaryPaths_.end()) return run(known->second);
  findCliBinary(engine, std::move(run));
}

void AiWorker::report(bool accept, bool guard, std::optional<std::string> pausedReason, std::function<void()> done) {
  if (status_.agents <= 0) return done();
  const std::string key = std::string(accept ? "true" : "false") + "|" + pausedReason.value_or("");
  const std::int64_t now = nowMillis();
  if (lastReportAt_ && key == lastReportKey_ && now - *lastReportAt_ < kReportRepeatMs) return done();
  lastReportAt_ = now;
  lastReportKey_ = key;
  Json report = Json(CliUsageTracker::instance().statusReport());
  report["accept"] = accept;
  report["guard"] = guard;
  report["paused"] = pausedReason.has_value();
  if (pausedReason) report["paused_reason"] = *pausedReason;
  report["agent"] = {{"done", status_.done}, {"failed", status_.failed}};
  auto self = shared_from_this();
  api_("agent_report", withDevice({{"report", std::move(report)}}), [self, done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) self->lastReportAt_ = nowMillis() - (kReportRepeatMs - kFailedReportRetryMs);
    done();
  });
}

}  // namespace qv::ai
