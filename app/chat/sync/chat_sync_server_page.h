// One answer of a paged chat list action ("get_conversations", "get_messages").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_incoming.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// An element of a page that could not be read. It is left out and the rest of the page kept, so
// one bad item never stalls a walk; its id, when it has one, still counts as listed.
struct SkippedItem {
  std::optional<std::string> id;
  std::string reason;
};

template <class T>
struct ServerPage {
  std::vector<T> items;
  std::vector<SkippedItem> skipped;
  bool hasMore = false;
  std::optional<std::int64_t> total;
  bool delta = false;
  bool deltaSupported = false;

  // The server listed nothing at all, readable or not.
  bool listedNothing() const { return items.empty() && skipped.empty(); }
  // Every element skipped had an id, so the ids of the page are all known.
  bool everySkippedHasId() const {
    for (const auto& item : skipped) {
      if (!item.id) return false;
    }
    return true;
  }
};

// The list keys of the two page kinds.
inline constexpr const char* kConversationsKey = "conversations";
inline constexpr const char* kMessagesKey = "messages";

// From an answer's data map; throw PayloadError when the map or "total" cannot be read. An element
// that cannot be read is skipped and noted. The conversations carry the user's settings when the
// map's "user_settings" is true, or as told.
ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId);
ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId, bool withSettings);
ServerPage<store::IncomingMessage> messagePageOf(const Json& data, const std::string& baseUrl,
                                                 const std::string& selfId);

}  // namespace qv::chat
