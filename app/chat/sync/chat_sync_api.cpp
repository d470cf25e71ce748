/*
 * Sends the chat calls for conversations, one conversation's detail and messages, and turns each
 * answer into store records. The calls share one path: the parameters go out, the answer is
 * unwrapped and read, and done gets a value or a failure. A reader refuses an answer by throwing,
 * which fails that request, while elements a page skipped are only logged and the rest of the page
 * is delivered.
 */
#include "app/chat/sync/chat_sync_api.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_envelope.h"

namespace qv::chat {
namespace {

// Sends one chat call and reads a successful answer with read. An answer read refuses fails the
// request, its reason logged; whatever read throws, done is called, so no task waits for ever.
template <class T, class Read>
void callAndRead(server::ChatApi& api, const std::string& action, const Json& params, const SyncWarning& warn,
                 Read read, SyncCallback<T> done) {
  api.call(action, params, [action, warn, read = std::move(read), done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      // A failed call is passed on unchanged: nothing is read or logged here.
      done(SyncResult<T>::failed(std::move(*outcome.failure)));
      return;
    }
    // Filled only when read returns. done is called outside the try block, so an exception from
    // done itself is not taken for an unreadable answer and done is not called a second time.
    std::optional<T> value;
    std::string reason;
    try {
      value = read(outcome.value);
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
      reason = "unknown error";
    }
    if (!value) {
      // warn may be empty; the request then fails in the same way, without a log line.
      if (warn) {
        warn(core::translateText("Phản hồi {action} không đọc được: {error}", {{"action", action}, {"error", reason}}));
      }
      done(SyncResult<T>::failed(malformedAnswer()));
      return;
    }
    done(SyncResult<T>::of(std::move(*value)));
  });
}

// One log line for each element of the page that was skipped.
template <class T>
ServerPage<T> logSkipped(const SyncWarning& warn, const std::string& action, const char* key, ServerPage<T> page) {
  // The page goes back unchanged, its skipped entries included; only the logging depends on warn.
  if (!warn) return page;
  for (const SkippedItem& item : page.skipped) {
    if (item.id) {
      warn(core::translateText("Bỏ qua mục {id} của {key} trong {action}: {error}",
                               {{"id", *item.id}, {"key", key}, {"action", action}, {"error", item.reason}}));
    } else {
      warn(core::translateText("Bỏ qua một mục không có mã của {key} trong {action}: {error}",
                               {{"key", key}, {"action", action}, {"error", item.reason}}));
    }
  }
  return page;
}

}  // namespace

// Accepts both answer shapes: {"data": {"page": 1}} gives the inner map, {"page": 1} gives itself,
// as does a null "data". A list under "data" throws. The result refers into answer, so it must not
// outlive it.
const Json& answerData(const Json& answer) {
  if (!answer.is_object()) throw PayloadError("an answer that is not a map");
  const auto data = answer.find("data");
  if (data == answer.end() || data->is_null()) return answer;
  if (!data->is_object()) throw PayloadError("\"data\" is not a map");
  return *data;
}

// Expects a map, as answerData returns. The conversation may sit under its own key or be the data
// itself, and the result again refers into the argument.
const Json& detailConversationOf(const Json& data) {
  const auto conversation = data.find("conversation");
  if (conversation == data.end() || conversation->is_null()) return data;
  if (!conversation->is_object()) throw PayloadError("\"conversation\" is not a map");
  return *conversation;
}

// Built as an ApiFailure so that syncErrorText shows its message and not the text about an
// unreachable server.
server::Failure malformedAnswer() { return server::ApiFailure{server::invalidAnswerText(), std::nullopt}; }

std::string utcIsoMillis(std::int64_t epochMillis) {
  using namespace std::chrono;
  const sys_time<milliseconds> moment{milliseconds(epochMillis)};
  // Rounding down, not toward zero, keeps the time of day positive before 1970: -1 gives
  // 1969-12-31T23:59:59.999Z, and 1500 gives 1970-01-01T00:00:01.500Z.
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

ChatSyncApi::ChatSyncApi(server::ChatApi& api, std::string baseUrl, std::string userId, SyncWarning warn)
    : api_(api), baseUrl_(std::move(baseUrl)), userId_(std::move(userId)), warn_(std::move(warn)) {}

void ChatSyncApi::getConversations(int page, std::optional<std::int64_t> updatedAfter,
                                   SyncCallback<ServerPage<store::IncomingConversation>> done) {
  Json params = {{"page", page}, {"limit", kConversationPageSize}, {"unread_only", "false"}};
  // Without a time the key is left out altogether, not sent as null.
  if (updatedAfter) params["updated_after"] = utcIsoMillis(*updatedAfter);
  callAndRead<ServerPage<store::IncomingConversation>>(
      api_, "get_conversations", params, warn_,
      [baseUrl = baseUrl_, userId = userId_, warn = warn_](const Json& answer) {
        const Json& data = answerData(answer);
        // Servers put the flag beside the envelope's fields or inside "data".
        const bool withSettings = isTrueAt(answer, "user_settings") || isTrueAt(data, "user_settings");
        return logSkipped(warn, "get_conversations", kConversationsKey,
                          conversationPageOf(data, baseUrl, userId, withSettings));
      },
      std::move(done));
}

void ChatSyncApi::fetchConversation(const std::string& conversationId, SyncCallback<store::IncomingConversation> done) {
  callAndRead<store::IncomingConversation>(
      api_, "get_conversation_detail", {{"conversation_id", conversationId}}, warn_,
      [baseUrl = baseUrl_, userId = userId_](const Json& answer) {
        // Unwraps two optional layers, "data" and then "conversation". There is no page to skip
        // within here, so an element that can't be read fails the whole request.
        return normalizeConversation(detailConversationOf(answerData(answer)), baseUrl, userId, true);
      },
      std::move(done));
}

void ChatSyncApi::getMessages(const std::string& conversationId, std::optional<std::string> afterId,
                              std::optional<std::string> beforeId, int page,
                              SyncCallback<ServerPage<store::IncomingMessage>> done) {
  Json params = {{"conversation_id", conversationId}, {"page", page}, {"per_page", kMessagePageSize}};
  // The two cursors are independent: each is sent only when given, and nothing here stops a caller
  // from giving both.
  if (afterId) params["after_id"] = *afterId;
  if (beforeId) params["before_id"] = *beforeId;
  callAndRead<ServerPage<store::IncomingMessage>>(
      api_, "get_messages", params, warn_,
      [baseUrl = baseUrl_, userId = userId_, warn = warn_](const Json& answer) {
        return logSkipped(warn, "get_messages", kMessagesKey, messagePageOf(answerData(answer), baseUrl, userId));
      },
      std::move(done));
}

}  // namespace qv::chat
