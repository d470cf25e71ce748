// The paging state of one conversation's message list: how many of the newest messages its
// watched page holds, whether older ones are being fetched (through the chat actions, which ask
// the worker only when too few are stored), and whether the server had none left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::session {
class ChatActions;
}

namespace qv::chat {

inline constexpr int kMessagePageSize = 50;

struct MessagePagingState {
  int limit = kMessagePageSize;
  bool loading = false;
  bool exhausted = false;  // the server had no older messages

  // The same state with loading, and the limit and exhausted flag when given.
  MessagePagingState copyWith(bool nextLoading, std::optional<int> nextLimit = std::nullopt,
                              std::optional<bool> nextExhausted = std::nullopt) const {
    return {nextLimit.value_or(limit), nextLoading, nextExhausted.value_or(exhausted)};
  }
  bool operator==(const MessagePagingState&) const = default;
};

// Holds one conversation's paging state; views watch notifier().
class MessagePaging {
 public:
  MessagePaging() = default;
  MessagePaging(std::string conversationId, std::shared_ptr<const session::ChatActions> actions)
      : conversationId_(std::move(conversationId)), actions_(std::move(actions)) {}

  // Shows 50 more older messages when they are stored or the worker could fetch some; nothing
  // while a load runs or once the server had none left. A failed load only ends loading.
  void loadOlder(std::int64_t beforeSeq);

  const MessagePagingState& state() const { return state_.value(); }
  void set(MessagePagingState next) { state_.set(next); }
  ValueNotifier<MessagePagingState>& notifier() { return state_; }

 private:
  ValueNotifier<MessagePagingState> state_{MessagePagingState{}};
  std::string conversationId_;
  std::shared_ptr<const session::ChatActions> actions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One MessagePaging per conversation and account. Made at the list's first use, which asks the
// sync worker, one way, to catch that conversation up.
extern const HolderFamily<std::shared_ptr<MessagePaging>> messageListProvider;

}  // namespace qv::chat
