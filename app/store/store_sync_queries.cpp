/*
 * Small reads and writes on messages, conversations, users and attachments that a sync step can
 * combine on one connection. The functions keep no state and start no transaction, so a caller
 * that needs several of them to succeed together has to wrap them. Lookups by id list build an IN
 * clause from placeholders and argsOf, which have to be given the same list.
 */
#include "app/store/store_sync_queries.h"

#include "app/store/store_records.h"

namespace qv::store::sync_queries {
namespace {

// 3 gives "?,?,?" and 0 gives an empty string; callers return early on an empty list.
std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ",?";
  return out;
}

db::DbArgs argsOf(const std::vector<std::string>& ids) {
  db::DbArgs args;
  args.reserve(ids.size());
  for (const auto& id : ids) args.emplace_back(id);
  return args;
}

}  // namespace

bool hasServerMessages(db::DbConnection& db, const std::string& conversationId) {
  return !db.query("SELECT 1 FROM messages WHERE conversation_id = ? AND server_id IS NOT NULL LIMIT 1",
                   {conversationId})
              .empty();
}

// Ids without a stored row are absent from the map. Each id takes one bound variable, so SQLite's
// variable limit bounds the size of the list.
std::map<std::string, ConversationRow> conversationsByIds(db::DbConnection& db, const std::vector<std::string>& ids) {
  std::map<std::string, ConversationRow> out;
  if (ids.empty()) return out;
  for (const auto& row : db.query("SELECT * FROM conversations WHERE id IN (" + placeholders(ids.size()) + ")",
                                  argsOf(ids))) {
    ConversationRow conversation = ConversationRow::readRow(row);
    out.emplace(conversation.id, std::move(conversation));
  }
  return out;
}

// Rows come in the order SQLite finds them, not in that of ids, and a repeated id yields its user
// once.
std::vector<UserRow> usersByIds(db::DbConnection& db, const std::vector<std::string>& ids) {
  std::vector<UserRow> out;
  if (ids.empty()) return out;
  for (const auto& row : db.query("SELECT * FROM users WHERE id IN (" + placeholders(ids.size()) + ")", argsOf(ids))) {
    out.push_back(UserRow::readRow(row));
  }
  return out;
}

// server_id breaks ties between equal seq values, so the answer is stable. SQLite sorts NULL
// lowest: a server message without a seq comes first when the oldest is asked for and last when
// the newest is.
std::optional<std::string> edgeServerId(db::DbConnection& db, const std::string& conversationId, bool newest) {
  const std::string order = newest ? "DESC" : "ASC";
  const auto rows = db.query("SELECT server_id FROM messages WHERE conversation_id = ? AND server_id IS NOT NULL "
                             "ORDER BY seq " + order + ", server_id " + order + " LIMIT 1",
                             {conversationId});
  if (rows.empty()) return std::nullopt;
  return rows[0].text("server_id");
}

std::set<std::string> existingServerIds(db::DbConnection& db, const std::vector<std::string>& ids) {
  std::set<std::string> out;
  if (ids.empty()) return out;
  for (const auto& row :
       db.query("SELECT server_id FROM messages WHERE server_id IN (" + placeholders(ids.size()) + ")", argsOf(ids))) {
    if (auto id = row.text("server_id")) out.insert(*id);
  }
  return out;
}

// The bound is inclusive: with seq 5, 6 and 7 stored, counting from 6 gives 2. Rows with a NULL
// seq are not counted, since the comparison is not true for them.
std::int64_t countServerMessagesFrom(db::DbConnection& db, const std::string& conversationId, std::int64_t seq) {
  return db.queryFirstInt(
      "SELECT COUNT(*) AS n FROM messages WHERE conversation_id = ? AND server_id IS NOT NULL AND seq >= ?",
      {conversationId, seq});
}

// Rewrites two fixed placeholder senders to userId and returns the number of rows changed, so a
// repeat normally returns 0.
std::int64_t adoptOwnSenderIds(db::DbConnection& db, const std::string& userId) {
  return db.run("UPDATE messages SET sender_id = ? WHERE sender_id IN ('zalo_owner_self', 'oa_system')", {userId})
      .changes;
}

std::vector<std::pair<std::string, std::string>> attachmentsOnHost(db::DbConnection& db,
                                                                   const std::string& hostFragment) {
  std::vector<std::pair<std::string, std::string>> out;
  // instr, not LIKE: the fragment is matched as it is, whatever it holds.
  for (const auto& row :
       db.query("SELECT id, remote_url FROM attachments WHERE instr(remote_url, ?) > 0", {hostFragment})) {
    out.emplace_back(row.text("id").value_or(""), row.text("remote_url").value_or(""));
  }
  return out;
}

// Puts both states back to 0, the column default, and drops the old thumbnail address along with
// the changed URL. local_path and the byte counts stay as they are.
void resetAttachmentRemote(db::DbConnection& db, const std::string& id, const std::string& remoteUrl) {
  db.run("UPDATE attachments SET remote_url = ?, thumb_url = NULL, thumb_state = ?, state = ? WHERE id = ?",
         {remoteUrl, std::int64_t{0}, std::int64_t{0}, id});
}

std::int64_t deleteConversationsMissingFrom(db::DbConnection& db, const std::set<std::string>& keep) {
  // Conversations with outbox rows are kept even when keep lacks them, so unsent messages do not
  // lose their conversation. With keep {a}, an outbox row for b and stored a, b and c, only c is
  // deleted and 1 is returned. An empty keep deletes every conversation without an outbox row.
  std::set<std::string> kept = keep;
  for (const auto& row : db.query("SELECT DISTINCT conversation_id FROM outbox")) {
    if (auto id = row.text("conversation_id")) kept.insert(*id);
  }
  std::int64_t deleted = 0;
  for (const auto& row : db.query("SELECT id FROM conversations")) {
    const std::string id = row.text("id").value_or("");
    if (kept.count(id)) continue;
    // Removes the conversation row alone. The schema has no foreign keys, so its messages, members
    // and attachments stay until something else deletes them.
    deleted += db.run("DELETE FROM conversations WHERE id = ?", {id}).changes;
  }
  return deleted;
}

}  // namespace qv::store::sync_queries
