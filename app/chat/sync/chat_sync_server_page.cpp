#include "app/chat/sync/chat_sync_server_page.h"

#include <cmath>
#include <exception>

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

// The id of a list element, for the log of one that is skipped.
std::optional<std::string> elementId(const Json& item) {
  if (!item.is_object()) return std::nullopt;
  auto id = readId(fieldOf(item, "id"));
  return id ? id : readId(fieldOf(item, "_id"));
}

// Every element of the list under key read with read; one that is no map or that read refuses is
// noted in skipped instead.
template <class Read>
void readItems(const Json& data, const char* key, std::vector<SkippedItem>& skipped, Read read) {
  const Json& items = listAt(data, key);
  if (!items.is_array()) return;
  for (const Json& item : items) {
    if (!item.is_object()) {
      skipped.push_back({std::nullopt, "not a map"});
      continue;
    }
    try {
      read(item);
    } catch (const std::exception& error) {
      skipped.push_back({elementId(item), error.what()});
    }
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
  readItems(data, kConversationsKey, page.skipped, [&](const Json& item) {
    page.items.push_back(normalizeConversation(item, baseUrl, selfId, withSettings));
  });
  return page;
}

ServerPage<store::IncomingMessage> messagePageOf(const Json& data, const std::string& baseUrl,
                                                 const std::string& selfId) {
  auto page = pageHead<store::IncomingMessage>(data);
  readItems(data, kMessagesKey, page.skipped,
            [&](const Json& item) { page.items.push_back(normalizeMessage(item, baseUrl, selfId)); });
  return page;
}

}  // namespace qv::chat
