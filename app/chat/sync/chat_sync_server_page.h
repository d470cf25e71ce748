// One answer of a paged chat list action ("get_conversations", "get_messages").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_incoming.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

template <class T>
struct ServerPage {
  std::vector<T> items;
  bool hasMore = false;
  std::optional<std::int64_t> total;
  bool delta = false;
  bool deltaSupported = false;
};

// From an answer's data map; throw PayloadError when an item or "total" cannot be read. The
// conversations carry the user's settings when the map's "user_settings" is true, or as told.
ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId);
ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId, bool withSettings);
ServerPage<store::IncomingMessage> messagePageOf(const Json& data, const std::string& baseUrl,
                                                 const std::string& selfId);

}  // namespace qv::chat
