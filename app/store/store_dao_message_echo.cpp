// Which local row a server copy of the user's own message stands for when the copy carries no
// client id. Such a copy may come from this machine's send, but also from another device or a
// tool acting as the user, so a local row is taken only when nothing of it can be lost: it must
// no longer need its files for an upload, and its files must be the copy's.
#include <algorithm>
#include <exception>

#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"
#include "app/store/store_outbox_payload.h"
#include "app/store/store_queue_queries.h"

namespace qv::store {
namespace {

// Every file of the message has its server id, or the outbox holds no row for it any more. An
// unreadable payload counts as not uploaded: its files may still be needed.
bool uploadsDone(db::DbConnection& db, const std::string& clientId) {
  const std::optional<OutboxRow> row = queue_queries::outboxRow(db, clientId);
  if (!row) return true;
  try {
    const OutboxPayload payload = OutboxPayload::fromJson(Json::parse(row->payload));
    return std::all_of(payload.attachments.begin(), payload.attachments.end(),
                       [](const OutboxAttachmentRef& ref) { return ref.remoteId.has_value(); });
  } catch (const std::exception&) {
    return false;
  }
}

// The files written here for the message (no server address yet), in stored order: the rows the
// copy's files would take over, position by position.
bool filesAgree(db::DbConnection& db, const std::string& clientId, const std::vector<IncomingAttachment>& incoming) {
  std::vector<AttachmentRow> local = AttachmentsDao::forMessageOn(db, clientId);
  std::erase_if(local, [](const AttachmentRow& row) { return row.remoteUrl.has_value(); });
  return std::equal(local.begin(), local.end(), incoming.begin(), incoming.end(),
                    [](const AttachmentRow& own, const IncomingAttachment& server) {
                      return own.name == server.name && own.size == server.size;
                    });
}

}  // namespace

std::optional<MessageRow> MessagesDao::findUnsentEchoOn(db::DbConnection& db, const IncomingMessage& copy) {
  // A failed row stays failed until the user sends it again: a match would mark it sent unseen.
  std::string where = "conversation_id = ? AND sender_id = ? AND server_id IS NULL AND kind = ? AND status <> ?";
  db::DbArgs args = {copy.conversationId, copy.senderId, std::int64_t{static_cast<int>(copy.kind)},
                     std::int64_t{static_cast<int>(MessageStatus::failed)}};
  const bool text = copy.kind == MessageKind::text;
  if (text) {
    // A copy without a body matches only a row without one, never any text.
    where += " AND body IS ?";
    args.push_back(db::nullableText(copy.body));
  }
  const db::DbRows candidates =
      db.query("SELECT client_id FROM messages WHERE " + where + " ORDER BY local_id ASC" + (text ? " LIMIT 1" : ""),
               args);
  for (const auto& candidate : candidates) {
    const std::string clientId = candidate.text("client_id").value_or("");
    if (text || (uploadsDone(db, clientId) && filesAgree(db, clientId, copy.attachments))) {
      return findByClientIdOn(db, clientId);
    }
  }
  return std::nullopt;
}

void MessagesDao::findUnsentEcho(IncomingMessage copy, Done<std::optional<MessageRow>> done) {
  client_.run<std::optional<MessageRow>>([copy = std::move(copy)](db::DbConnection& db) {
    return findUnsentEchoOn(db, copy);
  }, std::move(done));
}

}  // namespace qv::store
