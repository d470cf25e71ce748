// Figures of the open account's local database for the local data page: row counts per table
// in catalogue order, the size of the database files and the newest sync markers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"

namespace qv::store {

class ChatDatabase;

struct TableCount {
  std::string name;
  std::int64_t rows = 0;
  bool operator==(const TableCount&) const = default;
};

struct SyncMarker {
  std::string scope;
  std::optional<std::int64_t> updatedAt;
  bool operator==(const SyncMarker&) const = default;
};

struct LocalDbStats {
  std::vector<TableCount> tables;
  std::int64_t totalBytes = 0;             // chat.db with its "-wal" and "-shm"
  std::vector<SyncMarker> syncMarkers;     // at most 6, newest first
};

// A table name as an SQL identifier: in double quotes, embedded double quotes doubled.
std::string quoteIdentifier(const std::string& name);

// Gathers the figures on the database worker's connection (also the file sizes, so no disk
// work happens on the caller's thread). A failing query fails the whole load.
LocalDbStats collectLocalDbStats(db::DbConnection& db, const std::filesystem::path& databaseFile);
void loadLocalDbStats(ChatDatabase& database, std::filesystem::path databaseFile, Done<LocalDbStats> done);

// The newest rows of a table the statistics listed (highest rowid first), at most limit.
inline constexpr std::int64_t kTablePreviewRows = 20;
void loadTablePreview(ChatDatabase& database, std::string table, Done<db::DbRows> done);

}  // namespace qv::store
