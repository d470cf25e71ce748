/*
 * Turns an outbox row's payload into one chat API call and reads ids and messages back out of the
 * JSON answers. The payload's kind picks the action and the fields that go with it. The reading
 * functions look inside the answer's "data" object when there is one, and report an unusable shape
 * as an empty optional instead of throwing. Nothing is kept between calls.
 */
#include "app/chat/sync/chat_sync_outbox_api.h"

#include "app/chat/sync/chat_sync_normalize.h"

namespace qv::chat {
namespace {

const Json* objectAt(const Json& json, const char* key) {
  if (!json.is_object()) return nullptr;
  const auto it = json.find(key);
  return it != json.end() && it->is_object() ? &*it : nullptr;
}

// An id may arrive as text or as a number: 42 becomes "42". Empty text counts as no id, so a
// caller can go on to its next candidate.
std::optional<std::string> idText(const Json& value) {
  if (value.is_string()) return value.get<std::string>().empty() ? std::nullopt : std::optional(value.get<std::string>());
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

}  // namespace

void sendOutboxMessage(server::ChatApi& api, const std::string& conversationId, const std::string& clientId,
                       const store::OutboxPayload& payload, const std::vector<std::string>& remoteIds,
                       server::OutcomeCallback done) {
  Json params = {{"conversation_id", conversationId}};
  std::string action;
  if (payload.kind == store::MessageKind::text) {
    action = "send_message";
    // A payload without a body still sends "content", as empty text.
    params["content"] = payload.body.value_or("");
    params["message_type"] = "text";
  } else if (payload.kind == store::MessageKind::image) {
    action = "send_system_images";
    // These are the ids the server gave the uploaded files, so the uploads must have finished
    // before this call. The text action leaves remoteIds unread.
    params["image_ids"] = remoteIds;
    params["content"] = payload.body.value_or("");
  } else {
    action = "send_system_documents";
    params["document_ids"] = remoteIds;
    params["content"] = payload.body.value_or("");
  }
  if (payload.replyTo) params["reply_to"] = *payload.replyTo;
  params["metadata"] = {{"client_id", clientId}};
  api.call(action, params, std::move(done));
}

// A "file" object inside "data" wins; one at the top level is used when "data" is missing or has
// no such object.
std::optional<std::string> uploadedFileId(const Json& answer) {
  const Json* data = objectAt(answer, "data");
  const Json* file = data ? objectAt(*data, "file") : nullptr;
  if (!file) file = objectAt(answer, "file");
  if (!file) return std::nullopt;
  for (const char* key : {"id", "upload_id", "_id"}) {
    const auto it = file->find(key);
    if (it == file->end()) continue;
    // An unusable value does not end the search: {"id": "", "upload_id": 42} yields "42".
    if (auto id = idText(*it)) return id;
  }
  return std::nullopt;
}

std::optional<store::IncomingMessage> readSentMessage(const Json& answer, const std::string& clientId,
                                                      const std::string& baseUrl, const std::string& userId) {
  const Json* data = objectAt(answer, "data");
  // The top level is searched only when the answer has no "data" object.
  const Json* message = objectAt(data ? *data : answer, "message");
  if (!message) return std::nullopt;
  store::IncomingMessage copy = normalizeMessage(*message, baseUrl, userId);
  // The row's own client id replaces whatever normalizing produced, so the copy can be matched to
  // the local row.
  copy.clientId = clientId;
  return copy;
}

}  // namespace qv::chat
