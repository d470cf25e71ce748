// The local message search: the full-text match expression made from what the user typed, and
// the hits with the title of their conversation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/store/store_records.h"

namespace qv::store {

// A found message and its conversation's title (none while that conversation is not stored).
struct MessageSearchHit {
  MessageRow message;
  OptText conversationTitle;
  bool operator==(const MessageSearchHit&) const = default;
};

// At most this many hits: the palette shows fewer, but counts up to it.
inline constexpr int kMessageSearchLimit = 100;

// The folded text's words (runs of letters and digits of any script), each as a quoted prefix
// phrase ("xin"* "chao"*), so nothing typed is ever read as full-text syntax; none when no word
// is left.
std::optional<std::string> buildFtsQuery(const std::string& text);

// The statement searchFts runs, with the match expression and the limit as its parameters.
std::string_view messageSearchSql();

}  // namespace qv::store
