/*
 * Runs passes over a queue until no kick is outstanding, then asks the database for the earliest
 * retry time and arms one timer that kicks again. A failure that ends a pass also ends the drain,
 * and the timer then brings the next try. Callbacks hold a weak pointer to alive_ and test it
 * before they touch the object, because a pass, a query or a timer may answer after its
 * destruction.
 */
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
    // busy_ stays set between passes, so a kick arriving now still only sets again_.
    if (again_) return runPass();
    finish(std::nullopt);
  });
}

void QueueDrain::finish(Escape escape) {
  // Cleared before onError runs, so a kick from that handler starts a new drain.
  busy_ = false;
  scheduleRetryTimer(escape.has_value());
  if (escape && steps_.onError) steps_.onError(*escape);
}

void QueueDrain::scheduleRetryTimer(bool brokeOff) {
  if (retryTimer_) qv::clock().cancelTimer(retryTimer_);
  retryTimer_ = 0;
  std::weak_ptr<bool> alive = alive_;
  client_.run<std::optional<std::int64_t>>(
      steps_.earliestRetry, [this, alive, brokeOff](db::DbOutcome<std::optional<std::int64_t>> earliest) {
        if (!alive.lock() || disposed_) return;
        std::optional<std::int64_t> at;
        if (earliest.ok()) {
          at = earliest.take();
        } else if (steps_.onError) {
          steps_.onError(databaseFailure(earliest.error()));
        }
        // What a broken-off pass left due has no retry time, and no change of the table may
        // follow to kick again; a later look keeps the queue from stalling until then.
        if (brokeOff || !earliest.ok()) {
          const std::int64_t later = qv::nowMillis() + kBrokenPassRetryMs;
          // The earlier time wins: a row due in 8 s after a broken pass gives 5 s, one due in 2 s
          // keeps 2 s.
          at = at ? std::min(*at, later) : later;
        }
        if (!at) return;
        // Another drain may have armed a timer while this query was running; replacing it keeps
        // the count at one.
        if (retryTimer_) qv::clock().cancelTimer(retryTimer_);
        retryTimer_ = qv::clock().startTimer(std::max<std::int64_t>(0, *at - qv::nowMillis()), [this, alive] {
          if (!alive.lock()) return;
          // The timer has fired, so its id must not be cancelled later; 0 means none is armed.
          retryTimer_ = 0;
          kick();
        });
      });
}

}  // namespace qv::chat
