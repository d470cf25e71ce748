/*
 * Decides from the failure, the attempts so far and the online state what happens to a queued row.
 * The checks run in a fixed order: ended session, network failure while offline, retry, give up.
 * Only the last two count the failure as an attempt.
 */
#include "app/chat/sync/chat_sync_outbox_rules.h"

namespace qv::chat {

bool isAuthFailure(const server::Failure& failure) {
  // ChatApi rejects the requests of an ended session as an unknown HTTP error without a cause.
  const auto* http = std::get_if<HttpError>(&failure);
  // rfind with position 0 is a prefix test: the message must begin with this text.
  return http && http->kind == HttpErrorKind::Unknown && http->cause == HttpErrorCause::None &&
         http->message.rfind("session ended", 0) == 0;
}

bool isQueueNetworkFailure(const server::Failure& failure) { return server::isLogNetworkFailure(failure); }

// For n = 3, 1 shifted by 2 is 4, giving 4000 ms.
std::int64_t backoffDelayMs(std::int64_t n) { return n < 1 ? 1'000 : (std::int64_t{1} << (n - 1)) * 1'000; }

QueueFailurePlan planQueueFailure(const server::Failure& failure, std::int64_t attempts, bool online) {
  using Step = QueueFailurePlan::Step;
  QueueFailurePlan plan;
  plan.text = server::errorText(failure);
  if (isAuthFailure(failure)) {
    plan.step = Step::waitForLogin;
    plan.attempts = attempts;
    plan.delayMs = kAuthRetryMs;
    plan.keptText = "auth";
    return plan;
  }
  const bool network = isQueueNetworkFailure(failure);
  plan.keptText = network ? "net:" + plan.text : plan.text;
  // Attempts stay as they were, so time spent offline never uses up a row's tries.
  if (network && !online) {
    plan.step = Step::holdOffline;
    plan.attempts = attempts;
    plan.delayMs = kOfflineRetryMs;
    return plan;
  }
  plan.attempts = attempts + 1;
  // With 3 earlier failures the count becomes 4 and the row waits 8 s; with 4 it becomes 5 and the
  // row is given up. A failure that is not retryable gives up at once.
  if (server::isRetryableError(failure) && plan.attempts < kQueueMaxAttempts) {
    plan.step = Step::retry;
    plan.delayMs = backoffDelayMs(plan.attempts);
    return plan;
  }
  plan.step = Step::giveUp;
  return plan;
}

}  // namespace qv::chat
