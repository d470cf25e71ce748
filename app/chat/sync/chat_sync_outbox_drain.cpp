#include "app/chat/sync/chat_sync_outbox_drain.h"

#include <algorithm>

#include "app/chat/sync/chat_sync_result.h"

namespace qv::chat {

QueueDrain::~QueueDrain() {
  *alive_ = false;
  dispose();
}

void QueueDrain::kick() {
  if (disposed_) return;
  if (busy_) {
    again_ = true;
    return;
  }
  busy_ = true;
  runPass();
}

void QueueDrain::dispose() {
  disposed_ = true;
  if (retryTimer_) qv::clock().cancelTimer(retryTimer_);
  retryTimer_ = 0;
}

void QueueDrain::runPass() {
  again_ = false;
  std::weak_ptr<bool> alive = alive_;
  steps_.pass([this, alive](Escape escape) {
    if (!alive.lock() || disposed_) return;
    if (escape) return finish(std::move(escape));
    if (again_) return runPass();
    finish(std::nullopt);
  });
}

void QueueDrain::finish(Escape escape) {
  busy_ = false;
  scheduleRetryTimer();
  if (escape && steps_.onError) steps_.onError(*escape);
}

void QueueDrain::scheduleRetryTimer() {
  if (retryTimer_) qv::clock().cancelTimer(retryTimer_);
  retryTimer_ = 0;
  std::weak_ptr<bool> alive = alive_;
  client_.run<std::optional<std::int64_t>>(
      steps_.earliestRetry, [this, alive](db::DbOutcome<std::optional<std::int64_t>> earliest) {
        if (!alive.lock() || disposed_) return;
        if (!earliest.ok()) {
          if (steps_.onError) steps_.onError(databaseFailure(earliest.error()));
          return;
        }
        const std::optional<std::int64_t> at = earliest.take();
        if (!at) return;
        if (retryTimer_) qv::clock().cancelTimer(retryTimer_);
        retryTimer_ = qv::clock().startTimer(std::max<std::int64_t>(0, *at - qv::nowMillis()), [this, alive] {
          if (!alive.lock()) return;
          retryTimer_ = 0;
          kick();
        });
      });
}

}  // namespace qv::chat
