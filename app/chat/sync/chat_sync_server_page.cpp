#include "app/chat/sync/chat_sync_server_page.h"

#include <cmath>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

// The page's flags and total; items are read by the caller.
template <class T>
ServerPage<T> pageHead(const Json& data) {
  ServerPage<T> page;
  page.hasMore = isTrueAt(data, "has_more");
  page.delta = isTrueAt(data, "delta");
  page.deltaSupported = isTrueAt(data, "delta_supported");
  // A fractional total is truncated.
  const Json& total = fieldOf(data, "total");
  if (total.is_number()) {
    page.total = readInt(total);
  } else if (!total.is_null()) {
    throw PayloadError("\"total\" is not a number");
  }
  return page;
}

// Every element of the list under key, each a map.
template <class Read>
void readItems(const Json& data, const char* key, Read read) {
  const Json& items = listAt(data, key);
  if (!items.is_array()) return;
  for (const Json& item : items) {
    if (!item.is_object()) throw PayloadError(std::string("an element of \"") + key + "\" is not a map");
    read(item);
  }
}

}  // namespace

ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId) {
  return conversationPageOf(data, baseUrl, selfId, isTrueAt(data, "user_settings"));
}

ServerPage<store::IncomingConversation> conversationPageOf(const Json& data, const std::string& baseUrl,
                                                           const std::string& selfId, bool withSettings) {
  auto page = pageHead<store::IncomingConversation>(data);
  readItems(data, "conversations", [&](const Json& item) {
    page.items.push_back(normalizeConversation(item, baseUrl, selfId, withSettings));
  });
  return page;
}

ServerPage<store::IncomingMessage> messagePageOf(const Json& data, const std::string& baseUrl,
                                                 const std::string& selfId) {
  auto page = pageHead<store::IncomingMessage>(data);
  readItems(data, "messages", [&](const Json& item) { page.items.push_back(normalizeMessage(item, baseUrl, selfId)); });
  return page;
}

}  // namespace qv::chat
