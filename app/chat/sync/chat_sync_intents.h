// IntentQueue: carries the queued conversation actions, reactions and labels (pending intents) to
// the server one at a time, oldest first, by the same retry rules as the outbox; a success removes
// the intent only when no newer one replaced it meanwhile. Sync worker thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_outbox_drain.h"
#include "app/core/core_log_file.h"
#include "app/server/server_chat_api.h"
#include "app/server/server_outcome.h"
#include "app/store/store_database.h"

namespace qv::chat {

// A reaction's target: the message id before the first "|", the emoji after it.
std::pair<std::string, std::string> splitIntentTarget(const std::string& target);

class IntentQueue {
 public:
  struct Parts {
    store::ChatDatabase& database;
    server::ChatApi& api;
    std::function<bool()> isOnline;
    std::function<void()> onAuthRequired;
    core::LogFile& log;
    std::function<void(const server::Failure&)> onError;
  };

  explicit IntentQueue(Parts parts);
  ~IntentQueue();
  IntentQueue(const IntentQueue&) = delete;
  IntentQueue& operator=(const IntentQueue&) = delete;

  // Every value of the watched intent count kicks, the first one included.
  void watchPending();
  void kick();
  // The intents held back by the network are due now.
  void retryNow(server::OutcomeCallback done);
  // retryNow, then kick.
  void resume(server::OutcomeCallback done);
  void dispose();

 private:
  using Escape = QueueDrain::Escape;
  void pass(std::function<void(Escape)> done);
  void processAll(std::shared_ptr<std::vector<store::IntentRow>> intents, std::size_t index,
                  std::function<void(Escape)> done);
  void process(const store::IntentRow& intent, std::function<void(Escape)> done);
  void send(const store::IntentRow& intent, const Json& payload, server::OutcomeCallback done);
  void onSent(const store::IntentRow& intent, const Json& answer, std::function<void(Escape)> done);
  void onFailure(const store::IntentRow& intent, const server::Failure& failure, std::function<void(Escape)> done);
  void finishWrite(db::DbOutcome<store::Count> written, const std::function<void(Escape)>& done);

  Parts parts_;
  QueueDrain drain_;
  db::DbWatch watch_;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
