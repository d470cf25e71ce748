// Pure conversions between the normalised server records of chat sync and the update records
// of the store, the merge rule of a server copy into a stored message, and the search form of
// texts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_desktop_words.h"
#include "app/store/store_records.h"

namespace qv::store {

// Epoch milliseconds of the process clock, rounded down (also before the epoch).
std::int64_t storeNowMillis();

// The search form of texts (bodyNorm and search queries) is the application core's.
using core::foldSearchText;

struct IncomingAttachment {
  std::string id;
  AttachmentKind kind = AttachmentKind::file;
  OptText mime, name;
  OptInt size, width, height, durationMs;
  OptText url, thumbUrl;
};

struct IncomingUser {
  std::string id;
  OptText name, avatarUrl;
};

struct IncomingMessage {
  OptText serverId;
  std::string clientId, conversationId;
  OptInt seq;
  std::string senderId;
  // The person record stored beside the message, when the payload named one.
  std::optional<IncomingUser> sender;
  MessageKind kind = MessageKind::text;
  OptText body, replyTo, replyPreview;
  std::optional<std::map<std::string, std::vector<std::string>>> reactions;
  std::int64_t createdAt = 0;
  // False when the payload had no usable time and createdAt is the time of reading: a re-sync
  // then keeps the stored seq and created_at.
  bool timeKnown = true;
  OptInt editedAt;
  bool deleted = false;
  std::optional<MessageStatus> status;
  OptText extra;
  std::vector<IncomingAttachment> attachments;
};

struct IncomingConversation {
  std::string id;
  ConversationType type = ConversationType::direct;
  OptText title, avatarUrl;
  std::int64_t memberCount = 0;
  OptText lastMsgPreview, lastMsgSender;
  OptInt lastMsgAt, unreadCount;
  bool muted = false;
  std::vector<std::string> tags;
  std::vector<IncomingUser> participants;
  OptInt updatedAt;
  OptText creatorId;
  std::vector<std::string> externalIds;
  OptText channelId, channelType, inboxKind;
  // Present only when the server sent its "settings" object.
  bool hasSettings = false;
  std::optional<bool> pinned;
  bool notificationsEnabled = true;
  OptInt hiddenAt, clearedAt;
};

MessagesCompanion toMessageCompanion(const IncomingMessage& message);
// The update of stored row S by the server copy I (every slot of I present).
MessagesCompanion mergeIncomingMessage(const MessageRow& stored, const MessagesCompanion& incoming);
AttachmentsCompanion toAttachmentCompanion(const IncomingAttachment& attachment, const std::string& messageClientId,
                                           const std::string& conversationId);
ConversationsCompanion toConversationCompanion(const IncomingConversation& conversation);
UsersCompanion toUserCompanion(const IncomingUser& user);
// Whether the stored member map (none: no map) equals the new one.
bool mapsEqualOn(const std::optional<std::map<std::string, std::int64_t>>& stored,
                 const std::map<std::string, std::int64_t>& other);
// The text before the first "|" and the text after it.
std::pair<std::string, std::string> splitIntentTarget(const std::string& target);

}  // namespace qv::store
