// The sync controller's own reads and fixes, run on the database worker's thread inside the
// caller's unit of work (a DbClient::run on the connection).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/store/store_records.h"
#include "platform/db/platform_db_connection.h"

namespace qv::store::sync_queries {

// Whether the conversation has a message the server has confirmed.
bool hasServerMessages(db::DbConnection& db, const std::string& conversationId);
// The stored conversations with these ids (no ids: no query).
std::map<std::string, ConversationRow> conversationsByIds(db::DbConnection& db, const std::vector<std::string>& ids);
std::vector<UserRow> usersByIds(db::DbConnection& db, const std::vector<std::string>& ids);
// The server id of the newest (or oldest) confirmed message of the conversation.
std::optional<std::string> edgeServerId(db::DbConnection& db, const std::string& conversationId, bool newest);
// Those of the ids that are stored, in any conversation (no ids: no query).
std::set<std::string> existingServerIds(db::DbConnection& db, const std::vector<std::string>& ids);
std::int64_t countServerMessagesFrom(db::DbConnection& db, const std::string& conversationId, std::int64_t seq);
// Messages of the linked channels' own accounts become the signed-in user's; the rows changed.
std::int64_t adoptOwnSenderIds(db::DbConnection& db, const std::string& userId);
// Attachments whose remote URL contains the host fragment: id and URL.
std::vector<std::pair<std::string, std::string>> attachmentsOnHost(db::DbConnection& db,
                                                                   const std::string& hostFragment);
// A new remote URL with the preview and both download states reset.
void resetAttachmentRemote(db::DbConnection& db, const std::string& id, const std::string& remoteUrl);

// Deletes the stored conversations rows that are neither in keep nor named by an outbox row (their
// messages and members stay); the number deleted.
std::int64_t deleteConversationsMissingFrom(db::DbConnection& db, const std::set<std::string>& keep);

}  // namespace qv::store::sync_queries
