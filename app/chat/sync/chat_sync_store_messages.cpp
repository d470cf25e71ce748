// One message with its attachments and sender, matched against the rows this machine already has.
#include <algorithm>
#include <optional>

#include "app/chat/sync/chat_sync_store.h"
#include "app/store/store_daos.h"

namespace qv::chat {
namespace {

using store::AttachmentKind;
using store::AttachmentsDao;
using store::ConversationsDao;
using store::MessageRow;
using store::MessagesDao;

void storeSender(WriteContext& context, const store::IncomingMessage& m) {
  if (!m.sender) return;
  ConversationsDao::upsertUsersOn(context.db, {store::toUserCompanion(*m.sender)});
  context.effects.avatarUserIds.insert(m.sender->id);
}

}  // namespace

bool upsertMessage(WriteContext& context, const store::IncomingMessage& m) {
  store::MessagesCompanion companion = store::toMessageCompanion(m);
  std::optional<MessageRow> byClient = MessagesDao::findByClientIdOn(context.db, m.clientId);
  std::optional<MessageRow> byServer =
      m.serverId ? MessagesDao::findByServerIdOn(context.db, *m.serverId) : std::nullopt;
  std::optional<MessageRow> echo;
  // Without a client id an own copy may still be the echo of a send from here; the store takes a
  // local row only when none of its files can be lost to a message sent elsewhere.
  if (!byClient && !byServer && m.senderId == context.selfId) echo = MessagesDao::findUnsentEchoOn(context.db, m);

  // A page stored it under "srv:<id>" before the row with its real client id turned up.
  if (byClient && byServer && byClient->localId != byServer->localId) {
    MessagesDao::deleteWithAttachmentsOn(context.db, *byServer);
  }
  std::optional<MessageRow> matched = byClient ? byClient : echo ? echo : byServer;

  if (!matched) {
    MessagesDao::insertOn(context.db, companion);
  } else {
    store::MessagesCompanion merged = store::mergeIncomingMessage(*matched, companion);
    if (!m.timeKnown) {
      // The time of reading is no creation time: the stored order stays.
      merged.seq = matched->seq;
      merged.createdAt = matched->createdAt;
    }
    MessagesDao::updateByLocalIdOn(context.db, matched->localId, merged);
  }

  if (m.attachments.empty()) return !matched;
  const std::string key = matched ? matched->clientId : m.clientId;
  if (matched && matched->senderId == context.selfId) adoptLocalAttachments(context, key, m.attachments);
  std::vector<store::AttachmentsCompanion> rows;
  rows.reserve(m.attachments.size());
  for (const auto& attachment : m.attachments) {
    rows.push_back(store::toAttachmentCompanion(attachment, key, m.conversationId));
  }
  AttachmentsDao::upsertFromServerOn(context.db, rows);
  for (const auto& attachment : m.attachments) {
    const bool visual = attachment.kind == AttachmentKind::image || attachment.kind == AttachmentKind::video;
    if (visual && attachment.thumbUrl) context.effects.newThumbIds.push_back(attachment.id);
    context.effects.autoDownloadCandidates.push_back(attachment);
  }
  return !matched;
}

void adoptLocalAttachments(WriteContext& context, const std::string& messageKey,
                           const std::vector<store::IncomingAttachment>& incoming) {
  std::vector<store::AttachmentRow> local;
  for (auto& row : AttachmentsDao::forMessageOn(context.db, messageKey)) {
    const bool incomingId = std::any_of(incoming.begin(), incoming.end(), [&](const auto& a) { return a.id == row.id; });
    if (!row.remoteUrl && !incomingId) local.push_back(std::move(row));
  }
  const std::size_t pairs = std::min(local.size(), incoming.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    const store::AttachmentRow& own = local[i];
    const store::IncomingAttachment& server = incoming[i];
    AttachmentsDao::upsertFromServerOn(context.db, {store::toAttachmentCompanion(server, messageKey, own.conversationId)});
    if (own.localPath) {
      AttachmentsDao::markDownloadedOn(context.db, server.id, store::MediaVariant::original, *own.localPath,
                                       own.localBytes);
    }
    if (own.thumbPath) {
      AttachmentsDao::markDownloadedOn(context.db, server.id, store::MediaVariant::thumb, *own.thumbPath,
                                       own.thumbBytes);
    }
    AttachmentsDao::deleteByIdOn(context.db, own.id);
  }
}

void writeMessagePage(WriteContext& context, const std::vector<store::IncomingMessage>& messages) {
  std::vector<std::string> serverIds;
  for (const auto& m : messages) {
    upsertMessage(context, m);
    storeSender(context, m);
    if (m.serverId) serverIds.push_back(*m.serverId);
  }
  applyPendingReactions(context, serverIds);
}

void applyIncomingMessage(WriteContext& context, const store::IncomingMessage& m, bool isNew) {
  const bool inserted = upsertMessage(context, m);
  storeSender(context, m);
  if (!isNew) return;
  if (!ConversationsDao::findByIdOn(context.db, m.conversationId)) {
    context.effects.missingConversationIds.insert(m.conversationId);
  }
  const store::OptText firstName = m.attachments.empty() ? store::OptText() : m.attachments.front().name;
  ConversationsDao::updateLastMessageOn(context.db, m.createdAt, m.conversationId, m.clientId,
                                        messagePreviewText(m.kind, m.body, m.deleted, firstName), m.senderId);
  // A repeat delivery, the own echo or a message a page already stored never counts twice.
  if (inserted && m.senderId != context.selfId) ConversationsDao::incrementUnreadOn(context.db, m.conversationId);
}

}  // namespace qv::chat
