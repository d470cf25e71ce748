// The interface's local-first actions on a whole conversation: clear its history, hide or show
// it, mute, mark unread and pin. Each is one transaction that changes the conversation's row the
// way the server will, removes a queued intent the action cancels and queues its own intent for
// the sync worker's intent queue. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qv::store {
class ChatDatabase;
}

namespace qv::session {

class ConversationActions {
 public:
  // done gets "" once committed, else the error (nothing of the action is stored then).
  using Done = std::function<void(std::string error)>;

  explicit ConversationActions(store::ChatDatabase& database) : database_(&database) {}

  void clearHistory(const std::string& conversationId, Done done) const;
  void hide(const std::string& conversationId, bool hidden, Done done) const;
  void setMuted(const std::string& conversationId, bool muted, Done done) const;
  void markUnread(const std::string& conversationId, Done done) const;
  void setPinned(const std::string& conversationId, bool pinned, Done done) const;
  // No unread messages and the read mark moved up to maxSeq; a queued mark-unread is dropped and
  // ("mark_read", id, {"seq": maxSeq}) queued.
  void markRead(const std::string& conversationId, std::int64_t maxSeq, Done done) const;
  // The same for each conversation (id, maxSeq) in list order, in one transaction; a queued
  // mark-unread stays queued.
  void markAllRead(const std::vector<std::pair<std::string, std::int64_t>>& conversations, Done done) const;

 private:
  store::ChatDatabase* database_;
};

}  // namespace qv::session
