/*
 * Sends one message to many conversations with a few calls in flight, then reports the result
 * once. run fills a Pass and starts the workers; each answer records its outcome and calls
 * startNext, until the queue is empty and the last answer leads to finished. The callbacks hold
 * the job and the Pass by shared pointer, so both outlive the dialog that started them. The
 * account flag is looked at again before each call and before the result is told.
 */
#include "app/chat/forward/forward_job.h"

#include <algorithm>
#include <map>

#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::chat {
namespace {
constexpr std::int64_t kProgressMs = 120'000;
constexpr std::int64_t kDoneMs = 4'000;
constexpr std::int64_t kFailedMs = 12'000;
}  // namespace

// The state of one run, kept apart from the job so that a retry starts with fresh counts and an
// empty failure map.
struct ForwardJob::Pass {
  std::vector<std::string> targets;
  std::deque<std::string> queue;
  std::map<std::string, std::string> failures;
  std::size_t sent = 0;
  std::size_t running = 0;
  std::function<void(const ForwardFailures&)> done;
};

ForwardJob::ForwardJob(std::shared_ptr<const server::ApiClient> api, std::shared_ptr<const bool> accountOpen,
                       Gtk::Widget* host, std::string messageServerId, std::string note, ForwardNames names)
    : api_(std::move(api)),
      accountOpen_(std::move(accountOpen)),
      host_(host),
      hostAlive_(host ? WidgetGuard(*host) : WidgetGuard()),
      messageServerId_(std::move(messageServerId)),
      note_(std::move(note)),
      names_(std::move(names)) {}

void ForwardJob::run(std::vector<std::string> targets, std::function<void(const ForwardFailures&)> done) {
  if (!*accountOpen_) return;  // the account closed: nothing is sent and nothing is told
  auto pass = std::make_shared<Pass>();
  pass->targets = targets;
  pass->queue.assign(targets.begin(), targets.end());
  pass->done = std::move(done);
  notice(core::translateText("Đang chuyển tiếp tới {n} hội thoại…", {{"n", std::to_string(targets.size())}}),
         kProgressMs, false, {});
  const std::size_t workers = std::min(targets.size(), kForwardParallelCalls);
  // With no targets no answer would ever arrive to end the pass, so it ends here.
  if (workers == 0) return finished(pass);
  for (std::size_t i = 0; i < workers; ++i) startNext(pass);
}

void ForwardJob::startNext(const std::shared_ptr<Pass>& pass) {
  if (pass->queue.empty() || !*accountOpen_) {
    // With five targets, three calls start and two wait. Once the queue is empty, the first two
    // answers still find others running; the third finds zero and finishes.
    if (pass->running == 0) finished(pass);
    return;
  }
  const std::string target = pass->queue.front();
  pass->queue.pop_front();
  ++pass->running;
  server::FormFields fields{{"message_id", messageServerId_}, {"conversation_ids", Json::array({target})}};
  if (!note_.empty()) fields.emplace_back("additional_text", note_);
  api_->callForm("forward_message", fields, [self = shared_from_this(), pass, target](server::Outcome answer) {
    // Must drop before startNext, or the last answer would not see zero and the pass would never
    // finish.
    --pass->running;
    if (!answer.ok()) {
      pass->failures[target] = forwardFailureText(*answer.failure);
    } else if (auto refusal = forwardRefusalOf(answer.value, target)) {
      pass->failures[target] = *refusal;
    } else {
      ++pass->sent;
    }
    self->startNext(pass);
  });
}

void ForwardJob::finished(const std::shared_ptr<Pass>& pass) {
  if (!*accountOpen_) return;
  ForwardFailures failures;
  // The map is sorted by id, so walking the targets restores the order in which they were chosen.
  for (const std::string& target : pass->targets) {
    if (auto found = pass->failures.find(target); found != pass->failures.end()) failures.emplace_back(*found);
  }
  if (failures.empty()) {
    notice(forwardSuccessText(pass->targets, names_), kDoneMs, false, {});
  } else {
    std::vector<std::string> retry;
    for (const auto& failure : failures) retry.push_back(failure.first);
    notice(forwardFailureNotice(pass->sent, failures, names_), kFailedMs, true, std::move(retry));
  }
  if (pass->done) pass->done(failures);
}

void ForwardJob::notice(const std::string& text, std::int64_t durationMs, bool withRetry, std::vector<std::string> retry) {
  if (!host_ || !hostAlive_.alive()) return;
  std::optional<ui::NoticeAction> action;
  if (withRetry) {
    // Pressing the button runs the failed ids through the same job, with the same note, but
    // without the first run's done callback.
    action = ui::NoticeAction{core::translateText("Thử lại"),
                              [self = shared_from_this(), retry = std::move(retry)] { self->run(retry); }};
  }
  ui::showNotice(*host_, text, durationMs, std::move(action));
}

}  // namespace qv::chat
