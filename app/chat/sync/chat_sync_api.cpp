#include "app/chat/sync/chat_sync_api.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/server/server_api_envelope.h"

namespace qv::chat {
namespace {

// Sends one chat call and reads a successful answer with read; a PayloadError of read fails the
// request.
template <class T, class Read>
void callAndRead(server::ChatApi& api, const std::string& action, const Json& params, Read read,
                 SyncCallback<T> done) {
  api.call(action, params, [read = std::move(read), done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      done(SyncResult<T>::failed(std::move(*outcome.failure)));
      return;
    }
    std::optional<T> value;
    try {
      value = read(outcome.value);
    } catch (const PayloadError&) {
      done(SyncResult<T>::failed(malformedAnswer()));
      return;
    }
    done(SyncResult<T>::of(std::move(*value)));
  });
}

}  // namespace

const Json& answerData(const Json& answer) {
  if (!answer.is_object()) throw PayloadError("an answer that is not a map");
  const auto data = answer.find("data");
  if (data == answer.end() || data->is_null()) return answer;
  if (!data->is_object()) throw PayloadError("\"data\" is not a map");
  return *data;
}

const Json& detailConversationOf(const Json& data) {
  const auto conversation = data.find("conversation");
  if (conversation == data.end() || conversation->is_null()) return data;
  if (!conversation->is_object()) throw PayloadError("\"conversation\" is not a map");
  return *conversation;
}

server::Failure malformedAnswer() { return server::ApiFailure{server::invalidAnswerText(), std::nullopt}; }

std::string utcIsoMillis(std::int64_t epochMillis) {
  using namespace std::chrono;
  const sys_time<milliseconds> moment{milliseconds(epochMillis)};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{moment - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
  return text;
}

ChatSyncApi::ChatSyncApi(server::ChatApi& api, std::string baseUrl, std::string userId)
    : api_(api), baseUrl_(std::move(baseUrl)), userId_(std::move(userId)) {}

void ChatSyncApi::getConversations(int page, std::optional<std::int64_t> updatedAfter,
                                   SyncCallback<ServerPage<store::IncomingConversation>> done) {
  Json params = {{"page", page}, {"limit", kConversationPageSize}, {"unread_only", "false"}};
  if (updatedAfter) params["updated_after"] = utcIsoMillis(*updatedAfter);
  callAndRead<ServerPage<store::IncomingConversation>>(
      api_, "get_conversations", params,
      [baseUrl = baseUrl_, userId = userId_](const Json& answer) {
        const Json& data = answerData(answer);
        // Servers put the flag beside the envelope's fields or inside "data".
        const bool withSettings = isTrueAt(answer, "user_settings") || isTrueAt(data, "user_settings");
        return conversationPageOf(data, baseUrl, userId, withSettings);
      },
      std::move(done));
}

void ChatSyncApi::fetchConversation(const std::string& conversationId, SyncCallback<store::IncomingConversation> done) {
  callAndRead<store::IncomingConversation>(
      api_, "get_conversation_detail", {{"conversation_id", conversationId}},
      [baseUrl = baseUrl_, userId = userId_](const Json& answer) {
        return normalizeConversation(detailConversationOf(answerData(answer)), baseUrl, userId, true);
      },
      std::move(done));
}

void ChatSyncApi::getMessages(const std::string& conversationId, std::optional<std::string> afterId,
                              std::optional<std::string> beforeId, int page,
                              SyncCallback<ServerPage<store::IncomingMessage>> done) {
  Json params = {{"conversation_id", conversationId}, {"page", page}, {"per_page", kMessagePageSize}};
  if (afterId) params["after_id"] = *afterId;
  if (beforeId) params["before_id"] = *beforeId;
  callAndRead<ServerPage<store::IncomingMessage>>(
      api_, "get_messages", params,
      [baseUrl = baseUrl_, userId = userId_](const Json& answer) {
        return messagePageOf(answerData(answer), baseUrl, userId);
      },
      std::move(done));
}

}  // namespace qv::chat
