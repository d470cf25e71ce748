// The drain loop the outbox and the pending-intent queue share: one drain at a time, a kick
// during a drain costs one more pass instead of a second drain, and after the drain one timer is
// armed for the earliest retry time. Sync worker thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/server/server_api_errors.h"
#include "platform/clock/platform_clock.h"
#include "platform/db/platform_db_worker.h"

namespace qv::chat {

class QueueDrain {
 public:
  static constexpr std::int64_t kBrokenPassRetryMs = 5'000;
  using Escape = std::optional<server::Failure>;  // a failure that ends the pass (a database error)
  struct Steps {
    // One pass: reads what is due now and sends it one item after the other, then calls done.
    std::function<void(std::function<void(Escape)> done)> pass;
    // The earliest retry time of what waits.
    std::function<std::optional<std::int64_t>(db::DbConnection&)> earliestRetry;
    std::function<void(const server::Failure&)> onError;
  };

  QueueDrain(db::DbClient& client, Steps steps) : client_(client), steps_(std::move(steps)) {}
  ~QueueDrain();
  QueueDrain(const QueueDrain&) = delete;
  QueueDrain& operator=(const QueueDrain&) = delete;

  void kick();
  void dispose();
  bool disposed() const { return disposed_; }

 private:
  void runPass();
  void finish(Escape escape);
  // brokeOff: the pass ended on a failure, so the timer is armed at the latest kBrokenPassRetryMs on.
  void scheduleRetryTimer(bool brokeOff);

  db::DbClient& client_;
  Steps steps_;
  TimerId retryTimer_ = 0;
  bool busy_ = false;
  bool again_ = false;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
