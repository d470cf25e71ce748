// The rules of the message list and its rows that need no widget: grouping, the unread divider,
// the newest and oldest seq, reactions, reply previews, bubble corners and the failure text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chat/messages/messages_shared_row.h"
#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

struct GroupFlags {
  bool startsGroup = true;
  bool endsGroup = true;
  bool operator==(const GroupFlags&) const = default;
};

// A group spans at most this long from its first message.
inline constexpr std::int64_t kGroupSpanMs = 300'000;

bool isSameLocalDay(std::int64_t aMs, std::int64_t bMs);
// A note of the system: kind system without extra data (a system card is not one).
bool isSystemNote(const store::MessageRow& message);
// Flags of messages given oldest first, in the same order.
std::vector<GroupFlags> computeGroupFlags(const std::vector<store::MessageRow>& oldestFirst);
// The same over count messages read in place, oldestAt(0) the oldest: no message is copied.
std::vector<GroupFlags> computeGroupFlags(std::size_t count,
                                          const std::function<const store::MessageRow&(std::size_t)>& oldestAt);

// The first seq from the newest end of a newest-first list, and from the oldest end.
std::optional<std::int64_t> newestSeqOf(const std::vector<SharedMessageRow>& newestFirst);
std::optional<std::int64_t> oldestSeqOf(const std::vector<SharedMessageRow>& newestFirst);

// Whether "Tin chưa đọc" stands above message, given its loaded older neighbour (none at the
// oldest end) and the conversation's last read seq when the list opened.
bool showsUnreadDivider(const store::MessageRow& message, const store::MessageRow* olderNeighbour,
                        const std::string& userId, std::int64_t lastReadSeqAtOpen);

// The reactions column: emoji to user ids in stored order, only entries with ids; invalid JSON
// gives none.
using Reactions = std::vector<std::pair<std::string, std::vector<std::string>>>;
Reactions parseReactions(const store::OptText& column);
struct ReactionSummary {
  std::vector<std::string> top;  // at most three emojis, most users first
  std::size_t total = 0;         // user ids over all emojis
  bool mine = false;
  std::string tooltip;  // "emoji count" entries joined by three spaces, in stored order
};
ReactionSummary summarizeReactions(const Reactions& reactions, const std::string& userId);

// The reply preview column as an object; anything else gives an empty object.
Json parseReplyPreview(const store::OptText& column);

// Corner radii of a bubble, clockwise from the top left.
struct BubbleCorners {
  double topLeft = 18, topRight = 18, bottomRight = 18, bottomLeft = 18;
  bool operator==(const BubbleCorners&) const = default;
};
BubbleCorners bubbleCorners(bool own, const GroupFlags& flags);
// The corners as drawn on a w x h bubble: none beyond half its shorter side, so a short or empty
// bubble keeps round ends rather than arcs that cross into points.
BubbleCorners fittedCorners(BubbleCorners corners, double w, double h);

// The hint of a failed message from its outbox row's last error (translated).
std::string outboxErrorText(const store::OptText& lastError);

// The quoted line of a reply: the replied-to message when stored, else the preview (translated).
std::string replyQuoteText(const std::optional<store::MessageRow>& replied, const Json& preview);

}  // namespace qv::chat
