// The chat operations of the open account that the chat screens share, made from the account's
// database, its sync worker, its folders and the signed-in user's id (chatActionsProvider in
// session_holders.h gives each account scope its own). Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/core_account_paths.h"

namespace qv::server {
class WorkerHandle;
}
namespace qv::store {
class ChatDatabase;
}

namespace qv::session {

// The target of a reaction intent: the message's server id, "|" and the emoji.
std::string reactionIntentTarget(const std::string& serverId, const std::string& emoji);

class ChatActions {
 public:
  // database and worker must outlive the actions (the account scope goes before its session).
  ChatActions(store::ChatDatabase& database, server::WorkerHandle& worker, core::AccountPaths paths,
              std::string userId);

  store::ChatDatabase& database() const { return *database_; }
  server::WorkerHandle& worker() const { return *worker_; }
  const core::AccountPaths& paths() const { return paths_; }
  const std::string& userId() const { return userId_; }

  // Asks the sync worker, one way, to bring the conversation up to date (it skips one it caught
  // up recently); a conversation's message list calls it when it opens. Returns at once and
  // never fails.
  void catchUpConversation(const std::string& conversationId) const;

  // Writes one outgoing text message locally (status sending, the conversation's last message, its
  // outbox row, the draft cleared) in one transaction; the sync worker's outbox sends it. An empty
  // text after trimming writes nothing. done gets "" once committed, else the error.
  void sendText(const std::string& conversationId, const std::string& text, const std::optional<std::string>& replyToId,
                std::function<void(std::string error)> done) const;

  // Puts every failed outgoing message back into the queue in one transaction (attempts from 0,
  // due now, no error, its message sending again), then asks the worker to drain; with none
  // failed nothing is written and the worker is not asked. done gets the number requeued, or
  // none with the error when the transaction failed.
  void requeueFailed(std::function<void(std::optional<std::int64_t> count, std::string error)> done) const;
  // Whether a message list may show 50 more of its older messages (grow) and whether the server
  // had none left (exhausted). The server is asked only when fewer than 50 older ones are stored.
  struct OlderPage {
    bool grow = false;
    bool exhausted = false;
  };
  // done gets the answer, or the error text of a failed count or worker call.
  void fetchOlder(const std::string& conversationId, std::int64_t beforeSeq,
                  std::function<void(std::optional<OlderPage> page, std::string error)> done) const;

  // Sends a failed message again: its outbox row starts over (pending, no attempts, no retry time,
  // no error) and the message is sending again, in one transaction; then the worker's queues are
  // kicked. A message without an outbox row (one the server has) is left as it is and nothing is
  // kicked. done gets "" once committed, else the error.
  void resend(const std::string& clientId, std::function<void(std::string error)> done = {}) const;

  // Adds the signed-in user's reaction with emoji to the message, or takes it back when it is
  // there; the stored reactions and a "reaction" intent with {"add": ...} are written in one
  // transaction (the intent replaces an unsent one for the same message and emoji). A message
  // without a server id is left alone. The stored row is read inside the transaction, so quick
  // toggles never work from a stale copy; the emojis keep their stored order and a new one comes
  // last. done gets "" once committed, else the error.
  void toggleReaction(const std::string& serverId, const std::string& emoji,
                      std::function<void(std::string error)> done = {}) const;

 private:
  store::ChatDatabase* database_;
  server::WorkerHandle* worker_;
  core::AccountPaths paths_;
  std::string userId_;
};

}  // namespace qv::session
