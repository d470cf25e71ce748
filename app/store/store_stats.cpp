/*
 * Reads table counts, file sizes and sync markers in one pass over a connection, and fetches
 * sample rows of a single table. The load functions queue this work on the database client and
 * pass the result to the callback. Table names go into the SQL as quoted identifiers, because
 * SQLite cannot bind a name as a parameter.
 */
#include "app/store/store_stats.h"

#include <algorithm>

#include "app/store/store_catalogue.h"
#include "app/store/store_database.h"

namespace qv::store {

std::string quoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

LocalDbStats collectLocalDbStats(db::DbConnection& db, const std::filesystem::path& databaseFile) {
  std::vector<std::string> names;
  for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
    names.push_back(row.text("name").value_or(""));
  }
  // A full-text table keeps its index in tables named after it with "_" and a suffix.
  std::vector<std::string> fullText;
  // With messages_fts in the list, messages_fts_data and its siblings are skipped below, while
  // messages_fts itself is still counted.
  for (const auto& name : names) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_fts") == 0) fullText.push_back(name);
  }
  LocalDbStats stats;
  for (const auto& name : names) {
    bool shadow = std::any_of(fullText.begin(), fullText.end(), [&](const std::string& fts) {
      return name.size() > fts.size() + 1 && name.compare(0, fts.size() + 1, fts + "_") == 0;
    });
    if (shadow) continue;
    db::DbRows rows = db.query("SELECT COUNT(*) AS c FROM " + quoteIdentifier(name));
    stats.tables.push_back({name, rows.empty() ? 0 : rows[0].integer("c").value_or(0)});
  }
  // The names arrive in alphabetical order, and the stable sort keeps that order among tables that
  // share a catalogue position.
  std::stable_sort(stats.tables.begin(), stats.tables.end(), [](const TableCount& a, const TableCount& b) {
    return cataloguePosition(a.name) < cataloguePosition(b.name);
  });
  // The "-wal" and "-shm" files may be absent. The error_code overload then reports it without
  // throwing, and the file adds nothing to the total.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code missing;
    auto size = std::filesystem::file_size(databaseFile.string() + suffix, missing);
    if (!missing) stats.totalBytes += static_cast<std::int64_t>(size);
  }
  // A file without sync_state yields no markers; querying the absent table would fail the whole
  // load.
  if (std::find(names.begin(), names.end(), "sync_state") != names.end()) {
    for (const auto& row : db.query("SELECT scope, updated_at FROM sync_state ORDER BY updated_at DESC LIMIT 6")) {
      stats.syncMarkers.push_back({row.text("scope").value_or(""), row.integer("updated_at")});
    }
  }
  return stats;
}

void loadLocalDbStats(ChatDatabase& database, std::filesystem::path databaseFile, Done<LocalDbStats> done) {
  database.client().run<LocalDbStats>(
      [databaseFile](db::DbConnection& db) { return collectLocalDbStats(db, databaseFile); }, std::move(done));
}

void loadTablePreview(ChatDatabase& database, std::string table, Done<db::DbRows> done) {
  database.client().run<db::DbRows>(
      [table = std::move(table)](db::DbConnection& db) {
        // Sorting by rowid needs a table that has one, so a WITHOUT ROWID table cannot be
        // previewed this way.
        return db.query("SELECT * FROM " + quoteIdentifier(table) + " ORDER BY rowid DESC LIMIT " +
                        std::to_string(kTablePreviewRows));
      },
      std::move(done));
}

}  // namespace qv::store
