/*
 * SQL behind the sending queue and the queue of pending intents: which rows are due, when to wake
 * next, and how a message's outbox row and its messages row change after an attempt. An outbox row
 * is pending until it is accepted and deleted, or marked failed, from where requeueOutbox makes it
 * pending again. Several functions write to both tables in separate statements and open no
 * transaction themselves, so a caller that needs them to change together must provide one.
 */
#include "app/store/store_queue_queries.h"

#include "app/store/store_daos.h"
#include "app/store/store_schema.h"

namespace qv::store::queue_queries {
namespace {

// The state and status columns hold the enumerator's number, so reordering either enum would
// change the meaning of stored rows.
std::int64_t indexOf(OutboxState state) { return static_cast<int>(state); }
std::int64_t indexOf(MessageStatus status) { return static_cast<int>(status); }

// MIN over no matching rows still returns one row, holding NULL, so "no time" comes from the
// column and not only from an empty result.
std::optional<std::int64_t> firstTime(const db::DbRows& rows) {
  if (rows.empty()) return std::nullopt;
  return rows[0].integer("t");
}

void setMessageStatus(db::DbConnection& db, const std::string& clientId, MessageStatus status) {
  db.run("UPDATE messages SET status = ? WHERE client_id = ?", {indexOf(status), clientId});
}

}  // namespace

// At now = 1000, a row with no retry time or with 1000 is due and one with 1001 waits. Rowid
// settles equal creation times, so messages queued in the same millisecond keep their order.
std::vector<OutboxRow> dueOutboxRows(db::DbConnection& db, std::int64_t now) {
  std::vector<OutboxRow> out;
  for (const auto& row : db.query("SELECT * FROM outbox WHERE state = ? AND (next_retry_at IS NULL OR next_retry_at <= ?) "
                                  "ORDER BY created_at ASC, rowid ASC",
                                  {indexOf(OutboxState::pending), now})) {
    out.push_back(OutboxRow::readRow(row));
  }
  return out;
}

// Rows without a retry time are left out because they are due already; none therefore does not
// mean that the queue is empty.
std::optional<std::int64_t> earliestOutboxRetry(db::DbConnection& db) {
  return firstTime(db.query("SELECT MIN(next_retry_at) AS t FROM outbox WHERE state = ? AND next_retry_at IS NOT NULL",
                            {indexOf(OutboxState::pending)}));
}

std::optional<OutboxRow> outboxRow(db::DbConnection& db, const std::string& clientId) {
  db::DbRows rows = db.query("SELECT * FROM outbox WHERE client_id = ?", {clientId});
  if (rows.empty()) return std::nullopt;
  return OutboxRow::readRow(rows[0]);
}

void updateOutboxPayload(db::DbConnection& db, const std::string& clientId, const std::string& payload) {
  db.run("UPDATE outbox SET payload = ? WHERE client_id = ?", {payload, clientId});
}

void deleteOutboxRow(db::DbConnection& db, const std::string& clientId) {
  db.run("DELETE FROM outbox WHERE client_id = ?", {clientId});
}

void acceptSentMessage(db::DbConnection& db, const std::string& clientId, const OptText& serverId) {
  deleteOutboxRow(db, clientId);
  if (serverId) {
    // The id is set only where the message has none and no other message holds it, for instance a
    // copy that came in by another way. Otherwise the row keeps what it has.
    db.run("UPDATE messages SET server_id = ? WHERE client_id = ? AND server_id IS NULL "
           "AND NOT EXISTS (SELECT 1 FROM messages WHERE server_id = ?)",
           {*serverId, clientId, *serverId});
  }
  // Only sending and failed move to sent; a message that already has another status is not set
  // back.
  db.run("UPDATE messages SET status = ? WHERE client_id = ? AND status IN (?, ?)",
         {indexOf(MessageStatus::sent), clientId, indexOf(MessageStatus::sending), indexOf(MessageStatus::failed)});
}

// Writing pending again keeps the row visible to dueOutboxRows once nextRetryAt is reached. The
// message's own status is not touched.
void markOutboxRetry(db::DbConnection& db, const std::string& clientId, std::int64_t attempts, std::int64_t nextRetryAt,
                     const std::string& lastError) {
  db.run("UPDATE outbox SET attempts = ?, next_retry_at = ?, last_error = ?, state = ? WHERE client_id = ?",
         {attempts, nextRetryAt, lastError, indexOf(OutboxState::pending), clientId});
}

// The retry time stays as it was, which has no effect while failed, since the due and wake-up
// queries look at pending rows only.
void markOutboxFailed(db::DbConnection& db, const std::string& clientId, std::int64_t attempts,
                      const std::string& lastError) {
  db.run("UPDATE outbox SET attempts = ?, last_error = ?, state = ? WHERE client_id = ?",
         {attempts, lastError, indexOf(OutboxState::failed), clientId});
  setMessageStatus(db, clientId, MessageStatus::failed);
}

namespace {

// The condition is joined into the SQL as it is, so it must be fixed text from this code and begin
// with a space.
std::vector<std::string> failedOutboxIdsWhere(db::DbConnection& db, const std::string& condition) {
  std::vector<std::string> out;
  for (const auto& row : db.query("SELECT client_id FROM outbox WHERE state = ?" + condition + " ORDER BY created_at ASC",
                                  {indexOf(OutboxState::failed)})) {
    if (auto id = row.text("client_id")) out.push_back(*id);
  }
  return out;
}

}  // namespace

std::vector<std::string> networkFailedOutboxIds(db::DbConnection& db) {
  // Relies on the "net:" prefix in the error text passed to markOutboxFailed; other failures are
  // left out.
  return failedOutboxIdsWhere(db, " AND last_error LIKE 'net:%'");
}

std::vector<std::string> failedOutboxIds(db::DbConnection& db) { return failedOutboxIdsWhere(db, ""); }

// Zero attempts and no retry time make a row due at once, whatever its state was. For three ids of
// which one has no row the result is 2.
std::int64_t requeueOutbox(db::DbConnection& db, const std::vector<std::string>& clientIds) {
  std::int64_t requeued = 0;
  for (const auto& id : clientIds) {
    const std::int64_t changed =
        db.run("UPDATE outbox SET attempts = 0, next_retry_at = NULL, state = ?, last_error = NULL WHERE client_id = ?",
               {indexOf(OutboxState::pending), id}).changes;
    // A message without an outbox row is sent already (or was never queued): it stays as it is.
    if (changed == 0) continue;
    setMessageStatus(db, id, MessageStatus::sending);
    requeued += changed;
  }
  return requeued;
}

std::optional<AttachmentRow> attachmentById(db::DbConnection& db, const std::string& id) {
  db::DbRows rows = db.query("SELECT * FROM attachments WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  return AttachmentRow::readRow(rows[0]);
}

void insertOutboxRow(db::DbConnection& db, const OutboxCompanion& row) {
  ColumnMap map = row.toColumnMap();
  validateInsert("outbox", map, [&row] { return row.toString(); });
  sql::insertRow(db, "outbox", map);
}

void clearDraft(db::DbConnection& db, const std::string& conversationId) {
  db.run("UPDATE conversations SET draft = NULL WHERE id = ?", {conversationId});
}

// Unlike the outbox there is no state to filter by: each stored intent is waiting, and only its
// retry time holds it back.
std::vector<IntentRow> dueIntents(db::DbConnection& db, std::int64_t now) {
  std::vector<IntentRow> out;
  for (const auto& row : db.query("SELECT * FROM pending_intents WHERE next_retry_at IS NULL OR next_retry_at <= ? "
                                  "ORDER BY created_at ASC",
                                  {now})) {
    out.push_back(IntentRow::readRow(row));
  }
  return out;
}

std::optional<std::int64_t> earliestIntentRetry(db::DbConnection& db) {
  return firstTime(db.query("SELECT MIN(next_retry_at) AS t FROM pending_intents WHERE next_retry_at IS NOT NULL"));
}

}  // namespace qv::store::queue_queries
