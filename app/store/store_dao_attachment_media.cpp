// The media downloader's and the download policy's part of AttachmentsDao.
#include "app/store/store_daos.h"

namespace qv::store {
namespace {

std::int64_t stateIndex(AttachmentState state) { return static_cast<int>(state); }

std::vector<std::string> idsOf(const db::DbRows& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const auto& row : rows) ids.push_back(row.text("id").value_or(""));
  return ids;
}

// The downloadable originals of messages that are not deleted; conditions follow.
constexpr char kOriginalsNotDownloaded[] =
    "SELECT a.id FROM attachments a JOIN messages m ON m.client_id = a.message_id WHERE a.local_path IS NULL "
    "AND a.remote_url IS NOT NULL AND m.deleted = 0";

}  // namespace

std::optional<AttachmentRow> AttachmentsDao::findByIdOn(db::DbConnection& db, const std::string& id) {
  db::DbRows rows = db.query("SELECT * FROM attachments WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  return AttachmentRow::readRow(rows[0]);
}

void AttachmentsDao::findById(std::string id, Done<std::optional<AttachmentRow>> done) {
  client_.run<std::optional<AttachmentRow>>([id = std::move(id)](db::DbConnection& db) { return findByIdOn(db, id); },
                                            std::move(done));
}

db::DbWatch AttachmentsDao::watchById(std::string id, Done<std::optional<AttachmentRow>> onRow) {
  return client_.watch<std::optional<AttachmentRow>>(
      [id = std::move(id)](db::DbConnection& db) { return findByIdOn(db, id); }, std::move(onRow), {"attachments"});
}

db::DbWatch AttachmentsDao::watchGallery(std::string conversationId, bool media, std::optional<std::int64_t> limit,
                                         Done<std::vector<GalleryItem>> onItems) {
  // Only fixed kind numbers and a number go into the text; the conversation id is bound.
  const std::string kinds = media ? "0,1" : "2,3";
  std::string query =
      "SELECT a.*, m.created_at AS msg_at FROM attachments a JOIN messages m ON m.client_id = a.message_id WHERE "
      "a.conversation_id = ? AND a.kind IN (" + kinds + ") AND m.deleted = 0 ORDER BY m.created_at DESC";
  if (limit) query += " LIMIT " + std::to_string(*limit);
  return client_.watch<std::vector<GalleryItem>>(
      [conversationId = std::move(conversationId), query = std::move(query)](db::DbConnection& db) {
        std::vector<GalleryItem> items;
        for (const auto& row : db.query(query, {conversationId})) {
          items.push_back(GalleryItem{AttachmentRow::readRow(row), row.integer("msg_at").value_or(0)});
        }
        return items;
      },
      std::move(onItems), {"attachments", "messages"});
}

void AttachmentsDao::touchAccess(std::vector<std::string> ids, std::int64_t at, Done<Count> done) {
  client_.run<Count>([ids = std::move(ids), at](db::DbConnection& db) {
    Count changed = 0;
    for (const auto& id : ids) changed += db.run("UPDATE attachments SET last_access_at = ? WHERE id = ?", {at, id}).changes;
    return changed;
  }, std::move(done));
}

Count AttachmentsDao::setVariantStateOn(db::DbConnection& db, const std::string& id, MediaVariant variant,
                                        AttachmentState state) {
  const std::string column = variant == MediaVariant::thumb ? "thumb_state" : "state";
  return db.run("UPDATE attachments SET " + column + " = ? WHERE id = ?", {stateIndex(state), id}).changes;
}

void AttachmentsDao::setVariantState(std::string id, MediaVariant variant, AttachmentState state, Done<Count> done) {
  client_.run<Count>([id = std::move(id), variant, state](db::DbConnection& db) {
    return setVariantStateOn(db, id, variant, state);
  }, std::move(done));
}

void AttachmentsDao::setImageSize(std::string id, std::int64_t width, std::int64_t height, Done<Count> done) {
  client_.run<Count>([id = std::move(id), width, height](db::DbConnection& db) {
    return db.run("UPDATE attachments SET width = ?, height = ? WHERE id = ?", {width, height, id}).changes;
  }, std::move(done));
}

void AttachmentsDao::backfillCandidates(std::vector<AttachmentKind> kinds, std::int64_t maxBytes, std::int64_t limit,
                                        Done<std::vector<std::string>> done) {
  client_.run<std::vector<std::string>>([kinds = std::move(kinds), maxBytes, limit](db::DbConnection& db) {
    if (kinds.empty()) return std::vector<std::string>{};
    // The kinds are enumeration indexes, written into the text; the values are bound.
    std::string list;
    for (AttachmentKind kind : kinds) {
      if (!list.empty()) list += ",";
      list += std::to_string(static_cast<int>(kind));
    }
    return idsOf(db.query(std::string(kOriginalsNotDownloaded) + " AND a.kind IN (" + list +
                              ") AND COALESCE(a.size, 0) <= ? ORDER BY m.created_at DESC LIMIT ?",
                          {maxBytes, limit}));
  }, std::move(done));
}

void AttachmentsDao::expiringRemoteIds(std::vector<std::string> hostFragments, std::int64_t since, std::int64_t limit,
                                       Done<std::vector<std::string>> done) {
  client_.run<std::vector<std::string>>([fragments = std::move(hostFragments), since, limit](db::DbConnection& db) {
    if (fragments.empty()) return std::vector<std::string>{};
    std::string hosts;
    db::DbArgs args(fragments.size() + 3);
    args[0] = stateIndex(AttachmentState::failed);
    args[1] = since;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
      if (i > 0) hosts += " OR ";
      hosts += "a.remote_url LIKE ?";
      args[i + 2] = "%" + fragments[i] + "%";
    }
    args.back() = limit;
    return idsOf(db.query(std::string(kOriginalsNotDownloaded) + " AND a.state != ? AND m.created_at >= ? AND (" +
                              hosts + ") ORDER BY m.created_at DESC LIMIT ?",
                          args));
  }, std::move(done));
}

}  // namespace qv::store
