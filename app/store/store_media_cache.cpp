#include "app/store/store_media_cache.h"

#include <charconv>
#include <set>

namespace qv::store::media_cache {
namespace {

struct FileColumns {
  const char* path;
  const char* bytes;
  const char* state;
};

// Column names come from this table only, never from input.
FileColumns columnsOf(MediaVariant variant) {
  if (variant == MediaVariant::thumb) return {"thumb_path", "thumb_bytes", "thumb_state"};
  return {"local_path", "local_bytes", "state"};
}

std::vector<CachedFile> filesOf(const db::DbRows& rows) {
  std::vector<CachedFile> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(CachedFile{row.text("p").value_or(""), row.integer("b").value_or(0)});
  return out;
}

}  // namespace

namespace {

// A row whose file this machine still needs: kept permanently, nothing on the server to fetch it
// again from, or a message that has not reached the server (its outbox row waits or failed).
constexpr const char* kNeededRow =
    "(pinned = 1 OR (remote_url IS NULL AND thumb_url IS NULL) OR EXISTS (SELECT 1 FROM outbox o WHERE "
    "o.client_id = attachments.message_id))";

}  // namespace

std::string keptPathsSql() {
  // Each part reads the table once, so the whole set costs a few scans, not one per path.
  return std::string("SELECT local_path AS p FROM attachments WHERE local_path IS NOT NULL AND ") + kNeededRow +
         " UNION SELECT thumb_path FROM attachments WHERE thumb_path IS NOT NULL AND " + kNeededRow +
         " UNION SELECT thumb_path FROM attachments WHERE thumb_path IN (SELECT local_path FROM attachments WHERE "
         "local_path IS NOT NULL)";
}

std::string pinnedPathsSql() {
  return "SELECT local_path FROM attachments WHERE local_path IS NOT NULL AND pinned = 1 UNION SELECT thumb_path "
         "FROM attachments WHERE thumb_path IS NOT NULL AND pinned = 1";
}

std::vector<std::string> deletablePaths(db::DbConnection& db, const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  if (paths.empty()) return out;
  std::string values = "(?)";
  for (std::size_t i = 1; i < paths.size(); ++i) values += ", (?)";
  std::set<std::string> allowed;
  for (const auto& row : db.query("WITH asked(p) AS (VALUES " + values + ") SELECT p FROM asked WHERE p NOT IN (" +
                                      keptPathsSql() + ")",
                                  db::DbArgs(paths.begin(), paths.end()))) {
    if (auto path = row.text("p")) allowed.insert(*path);
  }
  for (const auto& path : paths) {
    if (allowed.count(path)) out.push_back(path);
  }
  return out;
}

std::int64_t cachedBytes(db::DbConnection& db, MediaVariant variant) {
  const FileColumns c = columnsOf(variant);
  return db.queryFirstInt(std::string("SELECT COALESCE(SUM(b), 0) AS total FROM (SELECT MAX(") + c.bytes +
                          ") AS b FROM attachments WHERE " + c.path + " IS NOT NULL GROUP BY " + c.path + ")");
}

namespace {

// The files of the variant with their largest byte count and latest access, kept ones left out.
std::string deletableFilesSql(const FileColumns& c) {
  return std::string("SELECT p, b, t FROM (SELECT ") + c.path + " AS p, MAX(" + c.bytes +
         ") AS b, MAX(COALESCE(last_access_at, 0)) AS t FROM attachments WHERE " + c.path + " IS NOT NULL GROUP BY " +
         c.path + ") WHERE p NOT IN (" + keptPathsSql() + ")";
}

}  // namespace

std::vector<CachedFile> evictionBatch(db::DbConnection& db, MediaVariant variant, int limit) {
  return filesOf(db.query(deletableFilesSql(columnsOf(variant)) + " ORDER BY t ASC LIMIT ?",
                          {static_cast<std::int64_t>(limit)}));
}

std::vector<CachedFile> expiredOriginals(db::DbConnection& db, std::int64_t cutoff, int limit) {
  return filesOf(db.query(deletableFilesSql(columnsOf(MediaVariant::original)) + " AND t < ? LIMIT ?",
                          {cutoff, static_cast<std::int64_t>(limit)}));
}

Count clearFileReferences(db::DbConnection& db, const std::string& path) {
  Count changed = 0;
  for (MediaVariant variant : {MediaVariant::original, MediaVariant::thumb}) {
    const FileColumns c = columnsOf(variant);
    changed += db.run(std::string("UPDATE attachments SET ") + c.path + " = NULL, " + c.bytes + " = 0, " + c.state +
                          " = 0 WHERE " + c.path + " = ?",
                      {path})
                   .changes;
  }
  return changed;
}

std::vector<std::string> conversationFilePaths(db::DbConnection& db, const std::string& conversationId) {
  std::vector<std::string> out;
  for (const auto& row : db.query("SELECT DISTINCT local_path AS p FROM attachments WHERE conversation_id = ? AND "
                                  "local_path IS NOT NULL AND local_path NOT IN (" + keptPathsSql() + ")",
                                  {conversationId})) {
    if (auto path = row.text("p")) out.push_back(*path);
  }
  return out;
}

Count clearConversationFiles(db::DbConnection& db, const std::string& conversationId) {
  return db.run("UPDATE attachments SET local_path = NULL, local_bytes = 0, state = 0 WHERE conversation_id = ? AND "
                "local_path IS NOT NULL AND local_path NOT IN (" + keptPathsSql() + ")",
                {conversationId})
      .changes;
}

Count countFileUsers(db::DbConnection& db, const std::string& path) {
  return db.queryFirstInt("SELECT COUNT(*) AS n FROM attachments WHERE local_path = ? OR thumb_path = ?", {path, path});
}

std::int64_t readInt(db::DbConnection& db, const std::string& key, std::int64_t fallback) {
  const db::DbRows rows = db.query("SELECT setting_value FROM settings WHERE setting_key = ?", {key});
  if (rows.empty()) return fallback;
  const std::string text = rows[0].text("setting_value").value_or("");
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && !text.empty() ? value : fallback;
}

std::vector<ConversationRow> allConversations(db::DbConnection& db) {
  std::vector<ConversationRow> out;
  for (const auto& row : db.query("SELECT * FROM conversations")) out.push_back(ConversationRow::readRow(row));
  return out;
}

std::vector<UserRow> allUsers(db::DbConnection& db) {
  std::vector<UserRow> out;
  for (const auto& row : db.query("SELECT * FROM users")) out.push_back(UserRow::readRow(row));
  return out;
}

Count setAvatarPath(db::DbConnection& db, bool ownerIsConversation, const std::string& id, const std::string& path) {
  const char* table = ownerIsConversation ? "conversations" : "users";
  return db.run(std::string("UPDATE ") + table + " SET avatar_path = ? WHERE id = ?", {path, id}).changes;
}

}  // namespace qv::store::media_cache
