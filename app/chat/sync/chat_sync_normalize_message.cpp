#include <regex>

#include "app/chat/sync/chat_call_event.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/chat/sync/chat_sync_normalize_sender.h"

namespace qv::chat {
namespace {

using store::IncomingAttachment;
using store::MessageKind;
using store::MessageStatus;

store::OptText requiredId(const Json& payload, const char* key, const char* otherKey, const char* what) {
  auto id = readId(fieldOf(payload, key));
  if (!id) id = readId(fieldOf(payload, otherKey));
  if (!id) throw PayloadError(std::string("message without ") + what);
  return id;
}

bool isDeletedFor(const Json& payload, const std::string& selfId) {
  const Json& deletedFor = listAt(payload, "deleted_for");
  if (deletedFor.is_array()) {
    for (const Json& entry : deletedFor) {
      if (textForm(entry) == selfId) return true;
    }
  }
  return isTrueAt(payload, "is_recalled") || isTrueAt(payload, "is_deleted");
}

// A call message gets the stored call body; none for other messages.
store::OptText callBodyOf(const std::string& messageType, const Json& metadata, const Json& fileMetadata,
                          const store::OptText& body) {
  if (const auto word = parseCallEventWord(body)) return word->toBody();
  const bool fromZalo = isTrueAt(fileMetadata, "zalo_bubble_call");
  if (messageType != "callaudio" && messageType != "callvideo" && !fromZalo) return std::nullopt;
  CallEventInfo info;
  info.isVideo = messageType == "callvideo" || fieldOf(metadata, "call_type") == "video" ||
                 fieldOf(fileMetadata, "call_type") == "video";
  info.fromZalo = fromZalo;
  info.isMissed = fromZalo ? fieldOf(fileMetadata, "call_state") == "missed" : fieldOf(metadata, "answered") == false;
  info.text = body.value_or("");
  return info.toBody();
}

// A body that only repeats what the attachments show is dropped.
store::OptText cleanedBody(store::OptText body, const std::vector<IncomingAttachment>& attachments,
                           const std::string& messageType) {
  if (!body || attachments.empty()) return body;
  for (const IncomingAttachment& a : attachments) {
    if (a.name == body) return std::nullopt;
  }
  if (isPictureCountCaption(trimText(*body))) return std::nullopt;
  if (messageType == "sticker" && isStickerPlaceholder(body)) return std::nullopt;
  if (body->empty()) return std::nullopt;
  return body;
}

std::optional<MessageStatus> messageStatusOf(const Json& payload) {
  if (readText(fieldOf(payload, "read_at"))) return MessageStatus::seen;
  const auto status = readText(fieldOf(payload, "status"));
  if (status == "read" || status == "seen") return MessageStatus::seen;
  if (status == "delivered") return MessageStatus::delivered;
  if (status == "sent") return MessageStatus::sent;
  if (status == "failed") return MessageStatus::failed;
  return std::nullopt;
}

// Emoji to the ids of the people who chose it; entries that are not lists are left out.
std::optional<std::map<std::string, std::vector<std::string>>> reactionsOf(const Json& payload) {
  const Json& reactions = readMap(fieldOf(payload, "reactions"));
  if (reactions.is_null()) return std::nullopt;
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [emoji, users] : reactions.items()) {
    if (!users.is_array()) continue;
    auto& ids = out[emoji];
    for (const Json& user : users) ids.push_back(textForm(user));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

bool isPictureCountCaption(const std::string& text) {
  // Matched on the lower-cased text, so "[3 ẢNH]" counts as well.
  static const std::regex caption(
      "^(📷|🖼️|🖼|🎬|📹)?\\s*\\[?(\\d+\\s*)?(ảnh|hình ảnh|hình|video|image|images|photo|photos)\\]?$");
  return std::regex_match(lowerText(text), caption);
}

MessageKind messageKindOf(const std::string& messageType, const std::vector<IncomingAttachment>& attachments) {
  if (messageType == "text") return MessageKind::text;
  if (messageType == "image" || messageType == "images") {
    for (const IncomingAttachment& a : attachments) {
      if (a.kind != store::AttachmentKind::image) return MessageKind::file;
    }
    return MessageKind::image;
  }
  if (messageType == "video") return MessageKind::video;
  if (messageType == "audio" || messageType == "file" || messageType == "document") return MessageKind::file;
  if (messageType == "sticker") return MessageKind::sticker;
  if (messageType == "call") return MessageKind::call;
  if (messageType == "system" || messageType == "notification") return MessageKind::system;
  return attachments.empty() ? MessageKind::text : MessageKind::file;
}

store::IncomingMessage normalizeMessage(const Json& payload, const std::string& baseUrl, const std::string& selfId) {
  if (!payload.is_object()) throw PayloadError("message that is not a map");
  store::IncomingMessage m;
  m.serverId = requiredId(payload, "id", "_id", "an id");
  m.conversationId = *requiredId(payload, "conversation_id", "conversation", "a conversation id");
  const Json& metadata = readMap(fieldOf(payload, "metadata"));
  const Json& fileMetadata = readMap(fieldOf(payload, "file_metadata"));

  MessageSender sender = messageSenderOf(payload, m.conversationId, baseUrl, selfId);
  m.senderId = std::move(sender.id);
  m.sender = std::move(sender.person);

  const std::string messageType = firstText(payload, {"message_type", "type"}).value_or("text");
  m.attachments = normalizeAttachments(payload, *m.serverId, messageType, baseUrl);
  const auto createdAt = parseServerTime(fieldOf(payload, "created_at"));
  m.timeKnown = createdAt.has_value();
  m.createdAt = createdAt.value_or(store::storeNowMillis());
  m.seq = m.createdAt;
  m.deleted = isDeletedFor(payload, selfId);

  const Json& content = fieldOf(payload, "content");
  store::OptText body = content.is_null() ? store::OptText() : store::OptText(textForm(content));
  const store::OptText callBody = callBodyOf(messageType, metadata, fileMetadata, body);
  if (callBody) body = callBody;
  m.body = cleanedBody(std::move(body), m.attachments, messageType);

  const auto clientId = readText(fieldOf(metadata, "client_id"));
  m.clientId = clientId ? *clientId : "srv:" + *m.serverId;
  m.kind = callBody ? MessageKind::call : messageKindOf(messageType, m.attachments);

  const Json& replied = readMap(fieldOf(payload, "reply_to_message"));
  m.replyTo = readId(fieldOf(payload, "reply_to"));
  if (!m.replyTo) m.replyTo = readId(fieldOf(replied, "id"));
  m.replyPreview = replyPreviewOf(replied);
  m.reactions = reactionsOf(payload);
  m.editedAt = parseServerTime(fieldOf(payload, "edited_at"));
  m.status = messageStatusOf(payload);
  m.extra = messageCardJson(messageType, metadata);
  return m;
}

}  // namespace qv::chat
