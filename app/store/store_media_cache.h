// The media cache's reads and writes over the file columns of the attachments table, and the
// avatar paths of users and conversations, run on the database worker's thread inside the
// caller's unit of work (a DbClient::run on the connection). Several rows may share one file,
// so sizes and ages are taken per distinct path: the largest byte count, the latest access
// (none counting as 0), pinned when any row is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/store/store_records.h"
#include "platform/db/platform_db_connection.h"

namespace qv::store::media_cache {

struct CachedFile {
  std::string path;
  std::int64_t bytes = 0;
  bool operator==(const CachedFile&) const = default;
};

// The bytes of all files of the variant, each distinct path once.
std::int64_t cachedBytes(db::DbConnection& db, MediaVariant variant);
// Unpinned files of the variant, least recently accessed first, at most limit.
std::vector<CachedFile> evictionBatch(db::DbConnection& db, MediaVariant variant, int limit);
// Unpinned originals last accessed strictly before cutoff (epoch ms), at most limit.
std::vector<CachedFile> expiredOriginals(db::DbConnection& db, std::int64_t cutoff, int limit);
// Every row whose variant lies at path loses it: no path, 0 bytes, state none.
Count clearFileReference(db::DbConnection& db, MediaVariant variant, const std::string& path);
// The distinct original paths of the conversation's unpinned rows whose message reached the
// server (a remote address and no outbox row): an unsent file is the only copy.
std::vector<std::string> conversationFilePaths(db::DbConnection& db, const std::string& conversationId);
// Those rows lose their original; the rows changed.
Count clearConversationFiles(db::DbConnection& db, const std::string& conversationId);
// How many rows still name this original.
Count countFileUsers(db::DbConnection& db, const std::string& path);

// The setting as a decimal integer; fallback when it is missing or not one.
std::int64_t readInt(db::DbConnection& db, const std::string& key, std::int64_t fallback);

// Every stored conversation and user.
std::vector<ConversationRow> allConversations(db::DbConnection& db);
std::vector<UserRow> allUsers(db::DbConnection& db);
// Sets avatar_path of that row of users or conversations and nothing else.
Count setAvatarPath(db::DbConnection& db, bool ownerIsConversation, const std::string& id, const std::string& path);

}  // namespace qv::store::media_cache
