// OutboxSender: carries the messages the user wrote (outbox rows) to the server, one at a time in
// the order they were written: uploads each file first, sends the message, stores the server's
// copy over the local row, and retries or gives up by the queue rules. Everything it knows is in
// the outbox rows, so a restart continues where the last run stopped. Sync worker thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_outbox_drain.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/core/core_log_file.h"
#include "app/server/server_chat_api.h"
#include "app/server/server_outcome.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"
#include "app/store/store_outbox_payload.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

class OutboxSender {
 public:
  struct Parts {
    store::ChatDatabase& database;
    server::ChatApi& api;
    // Stores the server's copy of a sent message over the local row (the controller's serial chain).
    std::function<void(store::IncomingMessage, SyncCallback<bool>)> storeSent;
    core::LogFile& log;
    std::function<void()> onAuthRequired;
    std::function<bool()> isOnline;
    // Failures nobody waits for (the worker's error reporter).
    std::function<void(const server::Failure&)> onError;
    std::string baseUrl;
    std::string userId;
  };

  explicit OutboxSender(Parts parts);
  ~OutboxSender();
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  // Every value of the watched count of pending rows kicks, the first one included.
  void watchCounts();
  // Starts a drain, or asks the running one for one more pass.
  void kick();
  // Rows held back by the network are due now; rows that gave up on it start again from attempt 0.
  void resumeAfterReconnect(server::OutcomeCallback done);
  void dispose();

 private:
  using Escape = QueueDrain::Escape;
  void pass(std::function<void(Escape)> done);
  void sendRows(std::shared_ptr<std::vector<store::OutboxRow>> rows, std::size_t index,
                std::function<void(Escape)> done);
  void sendOne(const store::OutboxRow& row, std::function<void(Escape)> done);
  struct Attempt;
  void uploadNext(std::shared_ptr<Attempt> attempt, std::size_t index);
  void sendMessage(std::shared_ptr<Attempt> attempt);
  void onAccepted(std::shared_ptr<Attempt> attempt, const Json& answer);
  void onFailure(std::shared_ptr<Attempt> attempt, const server::Failure& failure);
  // The row waits for the back-off's next attempt, its attempts unchanged.
  void onLocalFailure(std::shared_ptr<Attempt> attempt, const std::string& error);
  // Runs work on the database; a failure goes to onLocalFailure.
  void write(std::shared_ptr<Attempt> attempt, std::function<void(db::DbConnection&)> work, bool atomic,
             std::function<void()> then);

  Parts parts_;
  QueueDrain drain_;
  db::DbWatch watch_;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
