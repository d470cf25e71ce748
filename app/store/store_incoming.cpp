/*
 * Turns incoming server records into the store's update records and settles how a server copy
 * changes a stored message. A slot left unset differs from one set to an empty optional: the first
 * gives no new value, the second gives an empty one. The functions write nothing themselves, so
 * the caller must store the returned records.
 */
#include "app/store/store_incoming.h"

#include <map>

#include "app/store/store_schema.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::store {

std::int64_t storeNowMillis() {
  std::int64_t micros = clock().nowMicros();
  // Integer division truncates toward zero, so negative times are negated and rounded up first: -1
  // gives -1, and -1001 gives -2.
  return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

// sender, attachments and timeKnown are not carried over, so the caller has to handle them.
MessagesCompanion toMessageCompanion(const IncomingMessage& m) {
  MessagesCompanion c;
  c.serverId = m.serverId;
  c.clientId = m.clientId;
  c.conversationId = m.conversationId;
  c.seq = m.seq;
  c.senderId = m.senderId;
  c.kind = m.kind;
  c.body = m.deleted ? OptText() : m.body;
  c.bodyNorm = !m.deleted && m.body ? OptText(foldSearchText(*m.body)) : OptText();
  c.replyTo = m.replyTo;
  c.reactions = m.reactions ? OptText(Json(*m.reactions).dump()) : OptText();
  c.status = m.status.value_or(MessageStatus::sent);
  c.createdAt = m.createdAt;
  c.editedAt = m.editedAt;
  c.deleted = m.deleted;
  c.extra = m.extra;
  c.replyPreview = m.replyPreview;
  return c;
}

MessagesCompanion mergeIncomingMessage(const MessageRow& s, const MessagesCompanion& i) {
  MessagesCompanion r;
  // Deletion is final: an incoming copy that is not deleted cannot bring the text back.
  const bool deleted = s.deleted || i.deleted.value;
  r.deleted = deleted;
  // A missing edit time counts as 0, and a tie goes to the incoming copy. Stored 500 against
  // incoming 400 keeps the stored text and edit time.
  const bool notOlder = i.editedAt.value.value_or(0) >= s.editedAt.value_or(0);
  if (deleted) {
    r.body = OptText();
    r.bodyNorm = OptText();
  } else if (notOlder) {
    r.body = i.body.value;
    r.bodyNorm = i.bodyNorm.value;
  } else {
    r.body = s.body;
    r.bodyNorm = s.bodyNorm;
  }
  r.editedAt = notOlder ? i.editedAt.value : s.editedAt;
  // The higher enum number wins, so a late copy cannot move the status back.
  r.status = static_cast<int>(i.status.value) >= static_cast<int>(s.status) ? i.status.value : s.status;
  r.seq = i.seq.value ? i.seq.value : s.seq;
  r.replyPreview = i.replyPreview.value ? i.replyPreview.value : s.replyPreview;
  r.serverId = i.serverId.value;
  r.senderId = i.senderId.value;
  r.kind = i.kind.value;
  r.replyTo = i.replyTo.value;
  r.reactions = i.reactions.value;
  r.createdAt = i.createdAt.value;
  r.extra = i.extra.value;
  return r;
}

AttachmentsCompanion toAttachmentCompanion(const IncomingAttachment& a, const std::string& messageClientId,
                                           const std::string& conversationId) {
  AttachmentsCompanion c;
  c.id = a.id;
  c.messageId = messageClientId;
  c.conversationId = conversationId;
  c.kind = a.kind;
  c.mime = a.mime;
  c.name = a.name;
  c.size = a.size;
  // Missing dimensions leave their slots unset, while a missing duration is assigned as empty.
  if (a.width) c.width = a.width;
  if (a.height) c.height = a.height;
  c.durationMs = a.durationMs;
  c.remoteUrl = a.url;
  c.thumbUrl = a.thumbUrl;
  return c;
}

ConversationsCompanion toConversationCompanion(const IncomingConversation& v) {
  ConversationsCompanion c;
  c.id = v.id;
  c.type = v.type;
  c.title = v.title;
  c.avatarUrl = v.avatarUrl;
  // avatarPath is emptied together with avatarUrl, so it cannot outlast it.
  if (!v.avatarUrl) c.avatarPath = OptText();
  c.memberCount = v.memberCount;
  if (v.lastMsgPreview) c.lastMsgPreview = v.lastMsgPreview;
  if (v.lastMsgSender) c.lastMsgSender = v.lastMsgSender;
  if (v.lastMsgAt) c.lastMsgAt = v.lastMsgAt;
  if (v.unreadCount) c.unreadCount = *v.unreadCount;
  // Settings can both mute and unmute. Without them, only a mute is passed on and muted = false
  // leaves the slot unset.
  if (v.hasSettings) {
    c.mutedUntil = v.muted || !v.notificationsEnabled ? OptInt(kMutedForever) : OptInt();
  } else if (v.muted) {
    c.mutedUntil = OptInt(kMutedForever);
  }
  c.labels = v.tags.empty() ? OptText() : OptText(Json(v.tags).dump());
  if (v.channelId) c.channelId = v.channelId;
  if (v.channelType) c.channelType = v.channelType;
  if (v.inboxKind) c.inboxKind = v.inboxKind;
  if (v.updatedAt) c.updatedAt = v.updatedAt;
  if (v.hasSettings) {
    c.hiddenAt = v.hiddenAt;
    c.clearedAt = v.clearedAt;
  }
  return c;
}

UsersCompanion toUserCompanion(const IncomingUser& u) {
  UsersCompanion c;
  c.id = u.id;
  const bool external = u.id.rfind("ext:", 0) == 0;
  // An "ext:" id without a name leaves the slot unset; for other ids the missing name is written
  // as empty.
  if (!external || u.name) c.name = u.name;
  if (!external || u.avatarUrl) c.avatarUrl = u.avatarUrl;
  return c;
}

bool mapsEqualOn(const std::optional<std::map<std::string, std::int64_t>>& stored,
                 const std::map<std::string, std::int64_t>& other) {
  // With equal sizes, finding each key of other in stored is enough; no reverse pass is needed.
  if (!stored || stored->size() != other.size()) return false;
  for (const auto& [key, value] : other) {
    auto found = stored->find(key);
    if (found == stored->end() || found->second != value) return false;
  }
  return true;
}

std::pair<std::string, std::string> splitIntentTarget(const std::string& target) {
  auto bar = target.find('|');
  // Only the first bar splits: a|b|c gives a and b|c, while a alone gives a and an empty text.
  if (bar == std::string::npos) return {target, ""};
  return {target.substr(0, bar), target.substr(bar + 1)};
}

}  // namespace qv::store
