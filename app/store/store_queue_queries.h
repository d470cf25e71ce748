// The reads and writes of the outbox and the pending-intent queue that the sync worker's senders
// and the interface's local-first actions run on the database worker's thread, inside the
// caller's unit of work (one DbClient::run, atomic where several rows must change together).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "platform/db/platform_db_connection.h"

namespace qv::store::queue_queries {

// Pending rows with no retry time or one that has come, oldest first.
std::vector<OutboxRow> dueOutboxRows(db::DbConnection& db, std::int64_t now);
// The earliest retry time of a pending row.
std::optional<std::int64_t> earliestOutboxRetry(db::DbConnection& db);
std::optional<OutboxRow> outboxRow(db::DbConnection& db, const std::string& clientId);
void updateOutboxPayload(db::DbConnection& db, const std::string& clientId, const std::string& payload);
void deleteOutboxRow(db::DbConnection& db, const std::string& clientId);
// The server took the message: its row leaves the outbox, the message is sent and takes the
// server's id (unless another row already holds that id).
void acceptSentMessage(db::DbConnection& db, const std::string& clientId, const OptText& serverId);
// The row stays pending with these values.
void markOutboxRetry(db::DbConnection& db, const std::string& clientId, std::int64_t attempts,
                     std::int64_t nextRetryAt, const std::string& lastError);
// The row and its message become failed.
void markOutboxFailed(db::DbConnection& db, const std::string& clientId, std::int64_t attempts,
                      const std::string& lastError);
// Failed rows whose last error was the network's.
std::vector<std::string> networkFailedOutboxIds(db::DbConnection& db);
// Every failed row, oldest first.
std::vector<std::string> failedOutboxIds(db::DbConnection& db);
// The rows start again from attempt 0, due now, and their messages are sending again; ids without
// an outbox row are left alone. The number of rows requeued.
std::int64_t requeueOutbox(db::DbConnection& db, const std::vector<std::string>& clientIds);
std::optional<AttachmentRow> attachmentById(db::DbConnection& db, const std::string& id);
// The outbox row of a message just written locally.
void insertOutboxRow(db::DbConnection& db, const OutboxCompanion& row);
void clearDraft(db::DbConnection& db, const std::string& conversationId);

// Intents with no retry time or one that has come, oldest first.
std::vector<IntentRow> dueIntents(db::DbConnection& db, std::int64_t now);
std::optional<std::int64_t> earliestIntentRetry(db::DbConnection& db);

}  // namespace qv::store::queue_queries
