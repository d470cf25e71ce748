// ConversationsDao: conversations, users and members.
#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"
#include "app/store/store_schema.h"

namespace qv::store {
namespace {

Count setColumn(db::DbConnection& db, const std::string& column, db::DbValue value, const std::string& id) {
  return db.run("UPDATE conversations SET " + column + " = ? WHERE id = ?", {std::move(value), id}).changes;
}

}  // namespace

void ConversationsDao::recent(int count, Done<std::vector<ConversationRow>> done) {
  client_.run<std::vector<ConversationRow>>([count](db::DbConnection& db) {
    std::vector<ConversationRow> rows;
    if (count <= 0) return rows;
    for (const auto& row : db.query("SELECT * FROM conversations ORDER BY last_msg_at IS NULL, last_msg_at DESC LIMIT ?",
                                    {std::int64_t{count}})) {
      rows.push_back(ConversationRow::readRow(row));
    }
    return rows;
  }, std::move(done));
}

std::optional<ConversationRow> ConversationsDao::findByIdOn(db::DbConnection& db, const std::string& id) {
  db::DbRows rows = db.query("SELECT * FROM conversations WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  return ConversationRow::readRow(rows[0]);
}

void ConversationsDao::upsertAllOn(db::DbConnection& db, const std::vector<ConversationsCompanion>& rows) {
  sql::upsertAllById(db, "conversations", rows);
}

void ConversationsDao::upsertUsersOn(db::DbConnection& db, const std::vector<UsersCompanion>& rows) {
  sql::upsertAllById(db, "users", rows);
}

Count ConversationsDao::setLabelsOn(db::DbConnection& db, const std::string& id, const OptText& labels) {
  return setColumn(db, "labels", db::nullableText(labels), id);
}

Count ConversationsDao::setMutedOn(db::DbConnection& db, const std::string& id, bool muted) {
  return setColumn(db, "muted_until", muted ? db::DbValue(kMutedForever) : db::DbValue(), id);
}

Count ConversationsDao::setPinnedOn(db::DbConnection& db, const std::string& id, bool pinned) {
  return setColumn(db, "pinned_at", pinned ? db::DbValue(storeNowMillis()) : db::DbValue(), id);
}

Count ConversationsDao::setPinnedKeepTimeOn(db::DbConnection& db, const std::string& id, bool pinned) {
  return db.run("UPDATE conversations SET pinned_at = CASE WHEN ? THEN COALESCE(pinned_at, ?) ELSE NULL END WHERE id = ?",
                {std::int64_t{pinned ? 1 : 0}, storeNowMillis(), id}).changes;
}

Count ConversationsDao::setHiddenAtOn(db::DbConnection& db, const std::string& id, OptInt at) {
  return setColumn(db, "hidden_at", db::nullableInt(at), id);
}

Count ConversationsDao::hideAndClearOn(db::DbConnection& db, const std::string& id, std::int64_t at) {
  return db.run("UPDATE conversations SET unread_count = 0, hidden_at = ?, cleared_at = ? WHERE id = ?", {at, at, id}).changes;
}

Count ConversationsDao::markReadUpToOn(db::DbConnection& db, const std::string& id, std::int64_t seq) {
  return db.run("UPDATE conversations SET unread_count = 0, last_read_seq = MAX(last_read_seq, ?) WHERE id = ?",
                {seq, id}).changes;
}

Count ConversationsDao::markUnreadOn(db::DbConnection& db, const std::string& id) {
  return db.run("UPDATE conversations SET unread_count = MAX(unread_count, 1) WHERE id = ?", {id}).changes;
}

Count ConversationsDao::replaceMembersOn(db::DbConnection& db, const std::string& conversationId,
                                         const MemberRoles& roles) {
  db.run("DELETE FROM members WHERE conversation_id = ?", {conversationId});
  for (const auto& [user, role] : roles) {
    db.run("INSERT INTO members (conversation_id, user_id, role) VALUES (?, ?, ?)", {conversationId, user, role});
  }
  return static_cast<Count>(roles.size());
}

std::map<std::string, ConversationsDao::MemberRoles> ConversationsDao::membersByConversationOn(
    db::DbConnection& db, const std::vector<std::string>& ids) {
  std::map<std::string, MemberRoles> grouped;
  if (ids.empty()) return grouped;
  std::string marks;
  db::DbArgs args;
  for (const auto& id : ids) {
    marks += marks.empty() ? "?" : ",?";
    args.push_back(id);
  }
  for (const auto& row : db.query("SELECT * FROM members WHERE conversation_id IN (" + marks + ")", args)) {
    MemberRow member = MemberRow::readRow(row);
    grouped[member.conversationId][member.userId] = member.role;
  }
  return grouped;
}

Count ConversationsDao::updateLastMessageOn(db::DbConnection& db, std::int64_t at, const std::string& conversationId,
                                            const std::string& messageKey, const std::string& preview,
                                            const std::string& senderId) {
  return db.run("UPDATE conversations SET last_msg_id = ?, last_msg_preview = ?, last_msg_sender = ?, last_msg_at = ? "
                "WHERE id = ? AND (last_msg_at IS NULL OR last_msg_at <= ? OR last_msg_id = ?)",
                {messageKey, preview, senderId, at, conversationId, at, messageKey}).changes;
}

Count ConversationsDao::incrementUnreadOn(db::DbConnection& db, const std::string& conversationId) {
  return db.run("UPDATE conversations SET unread_count = unread_count + 1 WHERE id = ?", {conversationId}).changes;
}

Count ConversationsDao::deleteByIdOn(db::DbConnection& db, const std::string& id) {
  return db.run("DELETE FROM conversations WHERE id = ?", {id}).changes;
}

void ConversationsDao::upsertAll(std::vector<ConversationsCompanion> rows, Done<Count> done) {
  client_.run<Count>([rows = std::move(rows)](db::DbConnection& db) {
    upsertAllOn(db, rows);
    return static_cast<Count>(rows.size());
  }, std::move(done), {}, true);
}

void ConversationsDao::upsertUsers(std::vector<UsersCompanion> rows, Done<Count> done) {
  client_.run<Count>([rows = std::move(rows)](db::DbConnection& db) {
    upsertUsersOn(db, rows);
    return static_cast<Count>(rows.size());
  }, std::move(done), {}, true);
}

void ConversationsDao::deleteById(std::string id, Done<Count> done) {
  client_.run<Count>([id](db::DbConnection& db) { return deleteByIdOn(db, id); }, std::move(done));
}

void ConversationsDao::setLabels(std::string id, OptText labels, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setLabelsOn(db, id, labels); }, std::move(done));
}

void ConversationsDao::setMuted(std::string id, bool muted, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setMutedOn(db, id, muted); }, std::move(done));
}

void ConversationsDao::setPinned(std::string id, bool pinned, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setPinnedOn(db, id, pinned); }, std::move(done));
}

void ConversationsDao::setPinnedKeepTime(std::string id, bool pinned, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setPinnedKeepTimeOn(db, id, pinned); }, std::move(done),
                     {"conversations"});
}

void ConversationsDao::setHiddenAt(std::string id, OptInt at, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setHiddenAtOn(db, id, at); }, std::move(done));
}

void ConversationsDao::hideAndClear(std::string id, std::int64_t at, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return hideAndClearOn(db, id, at); }, std::move(done));
}

void ConversationsDao::setDraft(std::string id, OptText draft, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setColumn(db, "draft", db::nullableText(draft), id); },
                     std::move(done));
}

void ConversationsDao::replaceMembers(std::string conversationId, std::map<std::string, std::int64_t> roles,
                                      Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return replaceMembersOn(db, conversationId, roles); },
                     std::move(done), {"members"}, true);
}

void ConversationsDao::membersByConversation(std::vector<std::string> ids,
                                             Done<std::map<std::string, std::map<std::string, std::int64_t>>> done) {
  client_.run<std::map<std::string, MemberRoles>>([ids](db::DbConnection& db) { return membersByConversationOn(db, ids); },
                                                  std::move(done));
}

void ConversationsDao::allIds(Done<std::vector<std::string>> done) {
  client_.run<std::vector<std::string>>([](db::DbConnection& db) {
    std::vector<std::string> ids;
    for (const auto& row : db.query("SELECT id FROM conversations")) ids.push_back(row.text("id").value_or(""));
    return ids;
  }, std::move(done));
}

db::DbWatch ConversationsDao::watchMembers(std::string conversationId,
                                           Done<std::vector<std::pair<UserRow, std::int64_t>>> onMembers) {
  return client_.watch<std::vector<std::pair<UserRow, std::int64_t>>>([=](db::DbConnection& db) {
    std::vector<std::pair<UserRow, std::int64_t>> members;
    db::DbRows rows = db.query(
        "SELECT m.role AS role, u.id AS \"u.id\", u.name AS \"u.name\", u.avatar_url AS \"u.avatar_url\", "
        "u.avatar_path AS \"u.avatar_path\", u.updated_at AS \"u.updated_at\" FROM users u INNER JOIN members m "
        "ON m.user_id = u.id WHERE m.conversation_id = ? ORDER BY m.role DESC, u.name ASC",
        {conversationId});
    for (const auto& row : rows) members.emplace_back(UserRow::readRow(row, "u"), row.integer("role").value_or(0));
    return members;
  }, std::move(onMembers), {"members", "users"});
}

void ConversationsDao::findById(std::string id, Done<std::optional<ConversationRow>> done) {
  client_.run<std::optional<ConversationRow>>([id = std::move(id)](db::DbConnection& db) { return findByIdOn(db, id); },
                                              std::move(done));
}

db::DbWatch ConversationsDao::watchById(std::string id, Done<std::optional<ConversationRow>> onRow) {
  return client_.watch<std::optional<ConversationRow>>([=](db::DbConnection& db) -> std::optional<ConversationRow> {
    db::DbRows rows = db.query("SELECT * FROM conversations WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return ConversationRow::readRow(rows.front());
  }, std::move(onRow), {"conversations"});
}

db::DbWatch ConversationsDao::watchUser(std::string userId, Done<std::optional<UserRow>> onRow) {
  return client_.watch<std::optional<UserRow>>([=](db::DbConnection& db) -> std::optional<UserRow> {
    db::DbRows rows = db.query("SELECT * FROM users WHERE id = ?", {userId});
    if (rows.empty()) return std::nullopt;
    return UserRow::readRow(rows.front());
  }, std::move(onRow), {"users"});
}

}  // namespace qv::store
