// The paging state of one conversation's message list: how many of the newest messages its
// watched page holds, whether older ones are being fetched, and whether the server had none
// left. The message view keeps its own view state apart; loading older pages belongs to it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_notifier.h"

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
  const MessagePagingState& state() const { return state_.value(); }
  void set(MessagePagingState next) { state_.set(next); }
  ValueNotifier<MessagePagingState>& notifier() { return state_; }

 private:
  ValueNotifier<MessagePagingState> state_{MessagePagingState{}};
};

// One MessagePaging per conversation and account. Made at the list's first use, which asks the
// sync worker, one way, to catch that conversation up.
extern const HolderFamily<std::shared_ptr<MessagePaging>> messageListProvider;

}  // namespace qv::chat
