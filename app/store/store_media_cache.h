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

// The keep rule, applied by every deletion of a cached file: a file stays while any row that
// points at it (as original or thumbnail) is pinned, has no server address to fetch it again
// from, or belongs to a message whose outbox row still waits (pending or failed); and a
// thumbnail path that is also a row's original stays, as that file is the original. Used as
// "path NOT IN (...)" / "path IN (...)": the select of every path kept.
std::string keptPathsSql();
// The select of every path that a pinned row points at, as original or thumbnail.
std::string pinnedPathsSql();
// The paths among these that the keep rule lets go, in their order.
std::vector<std::string> deletablePaths(db::DbConnection& db, const std::vector<std::string>& paths);

// The bytes of all files of the variant, each distinct path once (kept files too).
std::int64_t cachedBytes(db::DbConnection& db, MediaVariant variant);
// Files of the variant the keep rule lets go, least recently accessed first, at most limit.
std::vector<CachedFile> evictionBatch(db::DbConnection& db, MediaVariant variant, int limit);
// Originals the keep rule lets go, last accessed strictly before cutoff (epoch ms), at most limit.
std::vector<CachedFile> expiredOriginals(db::DbConnection& db, std::int64_t cutoff, int limit);
// The file at path is gone: every row loses it, as original (no path, 0 bytes, state none) and
// as thumbnail alike, so none points at a missing file.
Count clearFileReferences(db::DbConnection& db, const std::string& path);
// The distinct original paths of the conversation's rows that the keep rule lets go.
std::vector<std::string> conversationFilePaths(db::DbConnection& db, const std::string& conversationId);
// The conversation's rows at those paths lose their original; the rows changed.
Count clearConversationFiles(db::DbConnection& db, const std::string& conversationId);
// How many rows still name this file, as original or thumbnail.
Count countFileUsers(db::DbConnection& db, const std::string& path);

// The setting as a decimal integer; fallback when it is missing or not one.
std::int64_t readInt(db::DbConnection& db, const std::string& key, std::int64_t fallback);

// Every stored conversation and user.
std::vector<ConversationRow> allConversations(db::DbConnection& db);
std::vector<UserRow> allUsers(db::DbConnection& db);
// Sets avatar_path of that row of users or conversations and nothing else.
Count setAvatarPath(db::DbConnection& db, bool ownerIsConversation, const std::string& id, const std::string& path);

}  // namespace qv::store::media_cache
