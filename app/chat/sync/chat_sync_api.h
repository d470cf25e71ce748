// The chat actions that sync reads, typed: each sends one chat call through the worker's ChatApi
// and reads its answer into normalised records. An answer that cannot be read fails the request
// like an answer that is no map ("Phản hồi không hợp lệ từ máy chủ"), with the reason in the log;
// an element of a page that cannot be read is skipped with a log line and the rest kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/chat/sync/chat_sync_server_page.h"
#include "app/server/server_chat_api.h"
#include "app/store/store_incoming.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// Conversations and messages a page asks for.
inline constexpr int kConversationPageSize = 50;
inline constexpr int kMessagePageSize = 50;

// An answer's "data" map, or the answer itself when it has none; PayloadError for a "data" of
// another kind.
const Json& answerData(const Json& answer);
// The conversation of a detail answer's data map: its "conversation" map, or the data map itself
// when that is absent or null; PayloadError for a "conversation" of another kind.
const Json& detailConversationOf(const Json& data);
// The failure that replaces an answer the client cannot read.
server::Failure malformedAnswer();
// "YYYY-MM-DDTHH:MM:SS.mmmZ" of an epoch ms, in UTC.
std::string utcIsoMillis(std::int64_t epochMillis);

// Where the reasons of unreadable answers and skipped elements go: a warning of the worker's log.
using SyncWarning = std::function<void(const std::string& line)>;

class ChatSyncApi {
 public:
  ChatSyncApi(server::ChatApi& api, std::string baseUrl, std::string userId, SyncWarning warn = {});

  server::ChatApi& chat() { return api_; }
  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& userId() const { return userId_; }

  // "get_conversations": page, 50 a page, all (not only unread), changed after updatedAfter when given.
  void getConversations(int page, std::optional<std::int64_t> updatedAfter,
                        SyncCallback<ServerPage<store::IncomingConversation>> done);
  // "get_conversation_detail", read with the user's settings.
  void fetchConversation(const std::string& conversationId, SyncCallback<store::IncomingConversation> done);
  // "get_messages": page (1 = the newest 50), only after or before a server message id when given.
  void getMessages(const std::string& conversationId, std::optional<std::string> afterId,
                   std::optional<std::string> beforeId, int page,
                   SyncCallback<ServerPage<store::IncomingMessage>> done);

 private:
  server::ChatApi& api_;
  std::string baseUrl_;
  std::string userId_;
  SyncWarning warn_;
};

}  // namespace qv::chat
