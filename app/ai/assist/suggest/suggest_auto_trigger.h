// Asks for a suggestion by itself when a customer writes in a customer conversation: 1.2 s after
// the newest candidate message (each new one restarts the wait), once per message while it
// lives. The composer makes it with the holders it watches; they live above this folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_state_rows.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::ai {

class ReplySuggestionAutoTrigger {
 public:
  // What the trigger follows for its conversation.
  struct Sources {
    const Holder<std::optional<std::vector<store::MessageRow>>>& messages;  // newest first
    const Holder<bool>& enabled;                                            // the automatic switch
    const Holder<chat::MemberList>& members;
    const Holder<std::string>& selfId;
  };
  // A wait long enough for a customer's burst of short messages to end.
  static constexpr std::int64_t kDelayMs = 1200;

  // scope must outlive the trigger.
  ReplySuggestionAutoTrigger(Scope& scope, std::string conversationId, Sources sources);
  ~ReplySuggestionAutoTrigger() { stop(); }
  ReplySuggestionAutoTrigger(const ReplySuggestionAutoTrigger&) = delete;
  ReplySuggestionAutoTrigger& operator=(const ReplySuggestionAutoTrigger&) = delete;

  // Listens from now on: what is there already is not looked at until it changes.
  void start();
  void stop();
  const std::optional<std::string>& lastAsked() const { return lastAsked_; }
  bool waiting() const { return timer_.active(); }

 private:
  void check(const std::optional<std::vector<store::MessageRow>>& messages);
  void fire(const std::string& messageId);

  Scope& scope_;
  std::string id_;
  Sources sources_;
  Timer timer_;
  std::optional<std::string> lastAsked_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace qv::ai
