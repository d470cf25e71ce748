// Statistics of a real database file and the catalogue's order.
#include <fstream>

#include "app/store/store_catalogue.h"
#include "app/store/store_migration.h"
#include "app/store/store_stats.h"
#include "platform/db/platform_db_connection.h"
#include "tests/app/store/store_test_support.h"

namespace qv::store::test {
namespace {

// Fills real SQLite files and checks the row counts, sync markers and byte total that
// collectLocalDbStats returns, and the order of the tables. Catalogue tables come first, in the
// catalogue's order, and the others follow. Tables and markers are read through the connection but
// the size comes from the path, so a path without a file still gives counts.
TEST(StoreStats, CountsTablesInCatalogueOrderWithoutIndexShadows) {
  TempFolder dir;
  const std::filesystem::path path = dir.file("chat.db");
  db::DbConnection db(path.string());
  migrateChatSchema(db);
  db.exec("INSERT INTO messages (client_id, conversation_id, sender_id, kind, body_norm, status, created_at) "
          "VALUES ('a', 'c', 'u', 0, 'xin chao', 0, 1), ('b', 'c', 'u', 0, 'tam biet', 0, 2);"
          "INSERT INTO pending_intents (kind, target, created_at) VALUES ('pin', 'c', 1);"
          "CREATE TABLE \"odd\"\"name\" (x INTEGER); INSERT INTO \"odd\"\"name\" VALUES (1);"
          "INSERT INTO sync_state (scope, updated_at) VALUES ('bootstrap', 5), ('conversations', 9), ('x', NULL);");
  LocalDbStats stats = collectLocalDbStats(db, path);
  std::vector<std::string> names;
  for (const auto& table : stats.tables) names.push_back(table.name);
  // messages_fts ends the catalogue; the three names after it are in alphabetical order. The
  // indexes 1, 11 and 13 used below depend on this list.
  EXPECT_EQ(names, (std::vector<std::string>{"conversations", "messages", "attachments", "users", "members",
                                             "sync_state", "outbox", "settings", "sales_queue", "sales_catalog",
                                             "sales_cache", "messages_fts", "api_cache", "odd\"name",
                                             "pending_intents"}));
  EXPECT_EQ(stats.tables[1].rows, 2);
  EXPECT_EQ(stats.tables[11].rows, 2);  // the full-text table counts its rows
  EXPECT_EQ(stats.tables[13].rows, 1);
  ASSERT_EQ(stats.syncMarkers.size(), 3u);
  // The marker with the latest time comes first, 9 before 5, and the row with a NULL time is still
  // counted among the three.
  EXPECT_EQ(stats.syncMarkers[0], (SyncMarker{"conversations", 9}));

  std::error_code ignored;
  std::int64_t expected = 0;
  // The total covers the database and its two companion files; one that does not exist adds
  // nothing.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto size = std::filesystem::file_size(path.string() + suffix, ignored);
    if (!ignored) expected += static_cast<std::int64_t>(size);
  }
  EXPECT_EQ(stats.totalBytes, expected);
  EXPECT_GT(stats.totalBytes, 0);
  EXPECT_EQ(quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(StoreStats, NoSyncTableGivesNoMarkers) {
  TempFolder dir;
  db::DbConnection db(dir.file("other.db").string());
  db.exec("CREATE TABLE t (x INTEGER)");
  LocalDbStats stats = collectLocalDbStats(db, dir.file("missing.db"));
  EXPECT_TRUE(stats.syncMarkers.empty());
  EXPECT_EQ(stats.totalBytes, 0);
  EXPECT_EQ(stats.tables, (std::vector<TableCount>{{"t", 0}}));
}

TEST(StoreStats, TablesOutsideTheCatalogueComeAfterIt) {
  EXPECT_EQ(cataloguePosition("conversations"), 0);
  EXPECT_EQ(cataloguePosition("messages_fts"), static_cast<int>(catalogueTables().size()) - 1);
  // A table unknown to the catalogue gets this shared position, not one of its own.
  EXPECT_EQ(cataloguePosition("pending_intents"), kUncataloguedPosition);
}

}  // namespace
}  // namespace qv::store::test
