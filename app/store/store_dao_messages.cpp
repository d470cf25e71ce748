// MessagesDao and AttachmentsDao.
#include <algorithm>
#include <string_view>
#include <tuple>

#include "app/store/store_daos.h"
#include "app/store/store_incoming.h"
#include "app/store/store_schema.h"

namespace qv::store {
namespace {

constexpr char kMessageColumns[] =
    "local_id, sort_key, server_id, client_id, conversation_id, seq, sender_id, kind, body, body_norm, "
    "reply_to, reactions, status, created_at, edited_at, deleted, extra, reply_preview";

// Records of rows read once: their texts move into the records.
std::optional<MessageRow> firstMessage(db::DbRows rows) {
  if (rows.empty()) return std::nullopt;
  return MessageRow::readRow(std::move(rows[0]));
}

std::vector<MessageRow> messageRows(db::DbRows rows) {
  std::vector<MessageRow> out;
  out.reserve(rows.size());
  for (auto& row : rows) out.push_back(MessageRow::readRow(std::move(row)));
  return out;
}

std::string select(const std::string& where) {
  return std::string("SELECT ") + kMessageColumns + " FROM messages WHERE " + where;
}

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ",?";
  return out;
}

Count pruneRows(db::DbConnection& db, const db::DbRows& rows) {
  Count deleted = 0;
  for (const auto& row : rows) {
    db.run("DELETE FROM attachments WHERE message_id = ?", {row.text("client_id").value_or("")});
    deleted += db.run("DELETE FROM messages WHERE local_id = ?", {row.integer("local_id").value_or(0)}).changes;
  }
  return deleted;
}

}  // namespace

std::int64_t MessagesDao::insertOn(db::DbConnection& db, const MessagesCompanion& row) {
  ColumnMap map = row.toColumnMap();
  validateInsert("messages", map, [&row] { return row.toString(); });
  return sql::insertRow(db, "messages", map);
}

Count MessagesDao::updateByLocalIdOn(db::DbConnection& db, std::int64_t localId, const MessagesCompanion& row) {
  return sql::updateRow(db, "messages", row.toColumnMap(), "local_id = ?", {localId});
}

std::optional<MessageRow> MessagesDao::findByServerIdOn(db::DbConnection& db, const std::string& serverId) {
  return firstMessage(db.query(select("server_id = ?"), {serverId}));
}

std::optional<MessageRow> MessagesDao::findByClientIdOn(db::DbConnection& db, const std::string& clientId) {
  return firstMessage(db.query(select("client_id = ?"), {clientId}));
}

Count MessagesDao::deleteWithAttachmentsOn(db::DbConnection& db, const MessageRow& row) {
  db::DbRow key({"local_id", "client_id"}, {row.localId, row.clientId});
  return pruneRows(db, {key});
}

Count MessagesDao::setReactionsByServerIdOn(db::DbConnection& db, const std::string& serverId,
                                            const OptText& reactions) {
  return db.run("UPDATE messages SET reactions = ? WHERE server_id = ?", {db::nullableText(reactions), serverId}).changes;
}

Count MessagesDao::markDeletedByServerIdOn(db::DbConnection& db, const std::string& serverId) {
  return db.run("UPDATE messages SET body = NULL, body_norm = NULL, deleted = 1 WHERE server_id = ?", {serverId}).changes;
}

Count MessagesDao::applyReadReceiptOn(db::DbConnection& db, const std::string& conversationId,
                                      const std::string& senderId, std::int64_t readUpTo) {
  return db.run("UPDATE messages SET status = MAX(status, ?) WHERE conversation_id = ? AND sender_id = ? AND seq <= ? "
                "AND status >= ?",
                {std::int64_t{static_cast<int>(MessageStatus::seen)}, conversationId, senderId, readUpTo,
                 std::int64_t{static_cast<int>(MessageStatus::sent)}}).changes;
}

Count MessagesDao::pruneBeforeOn(db::DbConnection& db, const std::string& conversationId, std::int64_t createdAt) {
  return pruneRows(db, db.query("SELECT local_id, client_id FROM messages WHERE conversation_id = ? AND "
                                "server_id IS NOT NULL AND created_at <= ?", {conversationId, createdAt}));
}

void MessagesDao::insert(MessagesCompanion row, Done<std::int64_t> done) {
  client_.run<std::int64_t>([row = std::move(row)](db::DbConnection& db) { return insertOn(db, row); }, std::move(done));
}

void MessagesDao::updateByLocalId(std::int64_t localId, MessagesCompanion row, Done<Count> done) {
  client_.run<Count>([localId, row = std::move(row)](db::DbConnection& db) { return updateByLocalIdOn(db, localId, row); },
                     std::move(done));
}

void MessagesDao::deleteByLocalId(std::int64_t localId, Done<Count> done) {
  client_.run<Count>([localId](db::DbConnection& db) {
    return db.run("DELETE FROM messages WHERE local_id = ?", {localId}).changes;
  }, std::move(done));
}

void MessagesDao::findByServerId(std::string serverId, Done<std::optional<MessageRow>> done) {
  client_.run<std::optional<MessageRow>>([serverId](db::DbConnection& db) { return findByServerIdOn(db, serverId); },
                                         std::move(done));
}

void MessagesDao::findByClientId(std::string clientId, Done<std::optional<MessageRow>> done) {
  client_.run<std::optional<MessageRow>>([clientId](db::DbConnection& db) { return findByClientIdOn(db, clientId); },
                                         std::move(done));
}

void MessagesDao::setReactionsByServerId(std::string serverId, OptText reactions, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return setReactionsByServerIdOn(db, serverId, reactions); },
                     std::move(done));
}

void MessagesDao::setStatusByClientId(std::string clientId, MessageStatus status, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    return db.run("UPDATE messages SET status = ? WHERE client_id = ?",
                  {std::int64_t{static_cast<int>(status)}, clientId}).changes;
  }, std::move(done));
}

void MessagesDao::pruneMissingFromPage(std::string conversationId, std::set<std::string> keep, std::int64_t lower,
                                       std::int64_t upper, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    db::DbRows rows = db.query(
        "SELECT local_id, client_id, server_id FROM messages WHERE conversation_id = ? AND server_id IS NOT NULL "
        "AND seq > ? AND seq <= ?",
        {conversationId, lower, upper});
    db::DbRows missing;
    for (const auto& row : rows) {
      if (keep.count(row.text("server_id").value_or("")) == 0) missing.push_back(row);
    }
    return pruneRows(db, missing);
  }, std::move(done), {}, true);
}

void MessagesDao::pruneBelowSeq(std::string conversationId, std::int64_t seq, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    return pruneRows(db, db.query("SELECT local_id, client_id FROM messages WHERE conversation_id = ? AND "
                                  "server_id IS NOT NULL AND seq < ?", {conversationId, seq}));
  }, std::move(done), {}, true);
}

void MessagesDao::pruneBefore(std::string conversationId, std::int64_t createdAt, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return pruneBeforeOn(db, conversationId, createdAt); }, std::move(done),
                     {}, true);
}

// The page's rows are picked by their keys alone and then read by row id: sorted whole, every
// row of the page (a body may be hundreds of kilobytes) would be copied into the sort and out.
static std::vector<MessageRow> pageOn(db::DbConnection& db, const std::string& conversationId, int pageSize) {
  static const std::string query = [] {
    std::string columns;
    for (std::string_view rest = kMessageColumns; !rest.empty();) {
      const std::size_t comma = rest.find(", ");
      columns += (columns.empty() ? "m." : ", m.") + std::string(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    return "SELECT " + columns +
           " FROM (SELECT local_id AS page_id FROM messages WHERE conversation_id = ? "
           "ORDER BY sort_key DESC, server_id DESC, local_id DESC LIMIT ?) AS page "
           "CROSS JOIN messages AS m ON m.local_id = page.page_id";
  }();
  std::vector<MessageRow> rows = messageRows(db.query(query, {conversationId, std::int64_t{pageSize}}));
  // Display order, newest first; a row without a server id comes after those with one.
  std::sort(rows.begin(), rows.end(), [](const MessageRow& a, const MessageRow& b) {
    return std::tie(b.sortKey, b.serverId, b.localId) < std::tie(a.sortKey, a.serverId, a.localId);
  });
  return rows;
}

void MessagesDao::readPage(std::string conversationId, int pageSize, Done<std::vector<MessageRow>> done) {
  client_.run<std::vector<MessageRow>>([=](db::DbConnection& db) { return pageOn(db, conversationId, pageSize); },
                                       std::move(done));
}

db::DbWatch MessagesDao::watchPage(std::string conversationId, int pageSize, Done<std::vector<MessageRow>> onRows) {
  return client_.watch<std::vector<MessageRow>>([=](db::DbConnection& db) { return pageOn(db, conversationId, pageSize); },
                                                std::move(onRows), {"messages"});
}

db::DbWatch MessagesDao::watchByServerId(std::string serverId, Done<std::optional<MessageRow>> onRow) {
  return client_.watch<std::optional<MessageRow>>([=](db::DbConnection& db) { return findByServerIdOn(db, serverId); },
                                                  std::move(onRow), {"messages"});
}

void MessagesDao::countOlder(std::string conversationId, std::int64_t beforeSeq, int limit, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    return static_cast<Count>(db.query("SELECT seq FROM messages WHERE conversation_id = ? AND seq < ? "
                                       "ORDER BY seq DESC LIMIT ?",
                                       {conversationId, beforeSeq, std::int64_t{limit}}).size());
  }, std::move(done));
}

std::vector<AttachmentRow> AttachmentsDao::forMessageOn(db::DbConnection& db, const std::string& messageClientId) {
  std::vector<AttachmentRow> rows;
  for (const auto& row : db.query("SELECT * FROM attachments WHERE message_id = ?", {messageClientId})) {
    rows.push_back(AttachmentRow::readRow(row));
  }
  return rows;
}

void AttachmentsDao::upsertAllOn(db::DbConnection& db, const std::vector<AttachmentsCompanion>& rows) {
  sql::upsertAllById(db, "attachments", rows);
}

void AttachmentsDao::upsertFromServerOn(db::DbConnection& db, const std::vector<AttachmentsCompanion>& rows) {
  upsertAllOn(db, rows);
  db::DbArgs args = {std::int64_t{static_cast<int>(AttachmentState::none)},
                     std::int64_t{static_cast<int>(AttachmentState::failed)}};
  for (const auto& row : rows) {
    const OptText& thumb = row.thumbUrl.value;
    if (thumb && thumb->find("/chat-backup/") != std::string::npos) args.push_back(row.id.value);
  }
  if (args.size() == 2) return;
  db.run("UPDATE attachments SET thumb_state = ? WHERE thumb_state = ? AND thumb_path IS NULL AND id IN (" +
             placeholders(args.size() - 2) + ")",
         args);
}

Count AttachmentsDao::markDownloadedOn(db::DbConnection& db, const std::string& id, MediaVariant variant,
                                       const std::string& path, std::int64_t bytes) {
  const std::int64_t doneState = static_cast<int>(AttachmentState::done);
  const std::string sets = variant == MediaVariant::thumb ? "thumb_path = ?, thumb_bytes = ?, thumb_state = ?"
                                                          : "local_path = ?, local_bytes = ?, state = ?";
  return db.run("UPDATE attachments SET " + sets + ", last_access_at = ? WHERE id = ?",
                {path, bytes, doneState, storeNowMillis(), id}).changes;
}

Count AttachmentsDao::deleteByIdOn(db::DbConnection& db, const std::string& id) {
  return db.run("DELETE FROM attachments WHERE id = ?", {id}).changes;
}

db::DbWatch AttachmentsDao::watchForMessages(std::vector<std::string> ids, Done<std::vector<AttachmentRow>> onRows) {
  return client_.watch<std::vector<AttachmentRow>>([ids = std::move(ids)](db::DbConnection& db) {
    std::vector<AttachmentRow> rows;
    if (ids.empty()) return rows;
    db::DbArgs args(ids.begin(), ids.end());
    for (const auto& row : db.query("SELECT * FROM attachments WHERE message_id IN (" + placeholders(ids.size()) + ")",
                                    args)) {
      rows.push_back(AttachmentRow::readRow(row));
    }
    return rows;
  }, std::move(onRows), {"attachments"});
}

void AttachmentsDao::forMessage(std::string messageClientId, Done<std::vector<AttachmentRow>> done) {
  client_.run<std::vector<AttachmentRow>>([=](db::DbConnection& db) { return forMessageOn(db, messageClientId); },
                                          std::move(done));
}

void AttachmentsDao::deleteForMessage(std::string messageClientId, Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) {
    return db.run("DELETE FROM attachments WHERE message_id = ?", {messageClientId}).changes;
  }, std::move(done));
}

void AttachmentsDao::upsertAll(std::vector<AttachmentsCompanion> rows, Done<Count> done) {
  client_.run<Count>([rows = std::move(rows)](db::DbConnection& db) {
    upsertAllOn(db, rows);
    return static_cast<Count>(rows.size());
  }, std::move(done), {}, true);
}

void AttachmentsDao::markDownloaded(std::string id, MediaVariant variant, std::string path, std::int64_t bytes,
                                    Done<Count> done) {
  client_.run<Count>([=](db::DbConnection& db) { return markDownloadedOn(db, id, variant, path, bytes); },
                     std::move(done));
}

Count AttachmentsDao::reuseDownloadedCopiesOn(db::DbConnection& db, const std::vector<std::string>& ids) {
  if (ids.empty()) return 0;
  std::string text =
      "UPDATE attachments SET   local_path = (SELECT b.local_path FROM attachments b WHERE b.local_path IS NOT NULL "
      "AND b.state = ?     AND ((b.remote_url IS NOT NULL AND b.remote_url = attachments.remote_url)       OR "
      "(b.sha256 IS NOT NULL AND b.sha256 = attachments.sha256)) LIMIT 1),   local_bytes = (SELECT b.local_bytes "
      "FROM attachments b WHERE b.local_path IS NOT NULL AND b.state = ?     AND ((b.remote_url IS NOT NULL AND "
      "b.remote_url = attachments.remote_url)       OR (b.sha256 IS NOT NULL AND b.sha256 = attachments.sha256)) "
      "LIMIT 1),   state = ? WHERE id IN (" + placeholders(ids.size()) +
      ") AND local_path IS NULL AND EXISTS (  SELECT 1 FROM attachments b WHERE b.local_path IS NOT NULL AND "
      "b.state = ?     AND ((b.remote_url IS NOT NULL AND b.remote_url = attachments.remote_url)       OR "
      "(b.sha256 IS NOT NULL AND b.sha256 = attachments.sha256)))";
  const std::int64_t doneState = static_cast<int>(AttachmentState::done);
  db::DbArgs args = {doneState, doneState, doneState};
  for (const auto& id : ids) args.push_back(id);
  args.push_back(doneState);
  return db.run(text, args).changes;
}

void AttachmentsDao::reuseDownloadedCopies(std::vector<std::string> ids, Done<Count> done) {
  // No ids change nothing, so watchers hear of nothing either.
  std::set<std::string> tables = ids.empty() ? std::set<std::string>{} : std::set<std::string>{"attachments"};
  client_.run<Count>([ids = std::move(ids)](db::DbConnection& db) { return reuseDownloadedCopiesOn(db, ids); },
                     std::move(done), std::move(tables));
}

db::DbWatch AttachmentsDao::usageByKind(std::optional<std::string> conversationId,
                                        Done<std::vector<AttachmentKindUsage>> onUsage) {
  return client_.watch<std::vector<AttachmentKindUsage>>([=](db::DbConnection& db) {
    std::string text = "SELECT kind, SUM(local_bytes) AS o, SUM(thumb_bytes) AS t, COUNT(*) AS n FROM attachments ";
    db::DbArgs args;
    if (conversationId) {
      text += "WHERE conversation_id = ?";
      args.push_back(*conversationId);
    }
    text += " GROUP BY kind";
    std::vector<AttachmentKindUsage> usage;
    for (const auto& row : db.query(text, args)) {
      std::int64_t kind = row.integer("kind").value_or(-1);
      if (kind < 0 || kind > static_cast<int>(AttachmentKind::audio)) {
        throw db::DbError("data error: attachments.kind holds no AttachmentKind index: " + std::to_string(kind));
      }
      usage.push_back({static_cast<AttachmentKind>(kind), row.integer("o").value_or(0), row.integer("t").value_or(0),
                       row.integer("n").value_or(0)});
    }
    return usage;
  }, std::move(onUsage), {"attachments"});
}

}  // namespace qv::store
