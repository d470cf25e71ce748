// Creation and upgrades of the schema on real files.
#include <unistd.h>

#include "app/store/store_migration.h"
#include "app/store/store_schema.h"
#include "platform/db/platform_db_connection.h"
#include "platform/json/platform_json.h"
#include "tests/app/store/store_test_support.h"

namespace qv::store::test {
namespace {

// Creates chat databases in temporary files, brings them to version 12 with migrateChatSchema and
// looks at what SQLite then holds. The starting points are an empty file, a file from makeVersion6
// whose rows the upgrade must rewrite, and a current schema whose user_version is set back.
// objects and columns read the names SQLite itself reports, and the callback given to
// migrateChatSchema records the steps in the order they run.
std::set<std::string> objects(db::DbConnection& db, const std::string& type) {
  std::set<std::string> names;
  for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", {type})) {
    names.insert(*row.text("name"));
  }
  return names;
}

std::set<std::string> columns(db::DbConnection& db, const std::string& table) {
  std::set<std::string> names;
  // table_xinfo also lists generated and hidden columns, which the plain table_info leaves out. A
  // table that does not exist gives an empty set.
  for (const auto& row : db.query("SELECT name FROM pragma_table_xinfo(?)", {table})) names.insert(*row.text("name"));
  return names;
}

// A file as version 6 left it: no reply_preview, hidden_at, cleared_at, no api_cache and no
// full-text index; some rows, call words among them.
void makeVersion6(const std::filesystem::path& path) {
  db::DbConnection db(path.string());
  // The old file is made from the current statements and then stripped, so a column that a later
  // step adds must also be dropped below, or that step would meet it already present.
  for (const auto& table : chatTables()) {
    if (table.name != "api_cache") db.exec(std::string(table.createSql));
  }
  db.exec("ALTER TABLE messages DROP COLUMN reply_preview;"
          "ALTER TABLE conversations DROP COLUMN hidden_at; ALTER TABLE conversations DROP COLUMN cleared_at;");
  // The call words have capitals and surrounding blanks on purpose, while m2 is ordinary text that
  // must stay searchable. The version at the end decides which steps migrateChatSchema runs.
  db.exec("INSERT INTO conversations (id, type, last_msg_preview, avatar_url) VALUES ('c1', 0, ' VideoCall ', 'https://x/no-avatar.png');"
          "INSERT INTO conversations (id, type, last_msg_preview) VALUES ('c2', 0, 'rejectcall');"
          "INSERT INTO sync_state (scope, cursor) VALUES ('bootstrap', '1');"
          "INSERT INTO messages (client_id, conversation_id, sender_id, kind, body, body_norm, status, created_at) "
          "VALUES ('m1', 'c1', 'u', 0, ' MissedCall ', 'missedcall', 2, 1),"
          "       ('m2', 'c1', 'u', 0, 'Xin chào', 'xin chao', 2, 2);"
          "PRAGMA user_version = 6;");
}

TEST(StoreSchema, ANewFileHasEverything) {
  TempFolder dir;
  db::DbConnection db(dir.file("chat.db").string());
  migrateChatSchema(db);
  std::set<std::string> tables = objects(db, "table");
  for (const auto& table : chatTables()) EXPECT_EQ(tables.count(std::string(table.name)), 1u) << table.name;
  EXPECT_EQ(tables.count("messages_fts"), 1u);
  EXPECT_EQ(objects(db, "index"), (std::set<std::string>{"idx_conv_list", "idx_msg_conv_seq", "idx_msg_conv_sort",
                                                         "idx_att_conv", "idx_att_lru", "idx_att_msg", "idx_att_local_path"}));
  EXPECT_EQ(objects(db, "trigger"), (std::set<std::string>{"messages_fts_ai", "messages_fts_ad", "messages_fts_au"}));
  EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 12);

  db.exec("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at) VALUES ('a', 'c', 'u', 0, 0, 1)");
  // Without a sequence number a message gets 2 to the power of 62, which sorts it after those with
  // ordinary numbers. Once seq becomes 77, sort_key is 77 too, with no statement writing it.
  EXPECT_EQ(db.queryFirstInt("SELECT sort_key FROM messages WHERE client_id = 'a'"), 4611686018427387904);
  db.exec("UPDATE messages SET seq = 77 WHERE client_id = 'a'");
  EXPECT_EQ(db.queryFirstInt("SELECT sort_key FROM messages WHERE client_id = 'a'"), 77);
  EXPECT_EQ(db.queryFirstInt("SELECT deleted FROM messages WHERE client_id = 'a'"), 0);
  // The table refuses 2, although MessageRow::readRow would take it as true. The row inserted
  // above is needed: on an empty table the UPDATE would touch nothing and not fail.
  EXPECT_THROW(db.exec("UPDATE messages SET deleted = 2"), db::DbError);
}

TEST(StoreSchema, FullTextIndexFollowsBodyNorm) {
  TempFolder dir;
  db::DbConnection db(dir.file("chat.db").string());
  migrateChatSchema(db);
  // The test writes only to messages, so a change in the hits shows that the triggers did their
  // work. A query in double quotes asks for the words next to each other and in that order.
  auto hits = [&](const std::string& query) {
    return db.queryFirstInt("SELECT count(*) FROM messages_fts WHERE messages_fts MATCH ?", {query});
  };
  db.exec("INSERT INTO messages (client_id, conversation_id, sender_id, kind, body, body_norm, status, created_at) "
          "VALUES ('a', 'c', 'u', 0, 'Xin chào', 'xin chao', 0, 1), ('b', 'c', 'u', 0, 'ảnh', NULL, 0, 2)");
  EXPECT_EQ(hits("\"xin chao\""), 1);
  EXPECT_EQ(hits("anh"), 0);  // NULL body_norm is not indexed
  // The row had no indexed text before, so the update has to add an entry, not just replace one.
  db.exec("UPDATE messages SET body_norm = 'anh' WHERE client_id = 'b'");
  EXPECT_EQ(hits("anh"), 1);
  db.exec("DELETE FROM messages WHERE client_id = 'a'");
  EXPECT_EQ(hits("xin"), 0);
}

TEST(StoreSchema, UpgradeFromSixRunsItsStepsInOrderAndEndsLikeANewFile) {
  TempFolder dir;
  makeVersion6(dir.file("chat.db"));
  db::DbConnection db(dir.file("chat.db").string());
  std::vector<int> steps;
  migrateChatSchema(db, [&](int step) { steps.push_back(step); });
  // Steps 9 to 11 run before 7 and 8, so the numbers alone do not give the order. A new step has
  // to be entered in the expected lists at the place where it really runs.
  EXPECT_EQ(steps, (std::vector<int>{9, 10, 11, 7, 8, 12}));
  EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 12);
  EXPECT_EQ(columns(db, "messages").count("reply_preview"), 1u);
  EXPECT_EQ(columns(db, "conversations").count("cleared_at"), 1u);
  EXPECT_EQ(objects(db, "table").count("api_cache"), 1u);
  EXPECT_EQ(objects(db, "trigger").size(), 3u);
  // The full-text index is rebuilt from the stored messages.
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM messages_fts WHERE messages_fts MATCH 'chao'"), 1);
  // Step 11 turned the call word into a call message, out of the index.
  db::DbRows call = db.query("SELECT kind, body, body_norm FROM messages WHERE client_id = 'm1'");
  // The stored word was ' MissedCall ' with kind 0, so the match ignores both case and surrounding
  // blanks. The empty body_norm keeps the rewritten row out of text search.
  EXPECT_EQ(call[0].integer("kind"), 5);
  EXPECT_EQ(call[0].text("body"), "0|1|1|");
  EXPECT_FALSE(call[0].text("body_norm").has_value());
  EXPECT_EQ(db.query("SELECT last_msg_preview AS p FROM conversations WHERE id = 'c1'")[0].text("p"), "📹 Cuộc gọi video");
  EXPECT_EQ(db.query("SELECT last_msg_preview AS p FROM conversations WHERE id = 'c2'")[0].text("p"), "📞 Cuộc gọi nhỡ");
  // Step 8 cleared the placeholder avatar and the restart marker.
  EXPECT_FALSE(db.query("SELECT avatar_url FROM conversations WHERE id = 'c1'")[0].text("avatar_url").has_value());
  // makeVersion6 stored only the 'bootstrap' row here, so a count of 0 means that it was removed.
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM sync_state"), 0);
}

TEST(StoreSchema, StepOrderFromOldVersions) {
  const std::pair<int, std::vector<int>> cases[] = {
      {10, {11, 12}},
      {1, {2, 3, 4, 5, 6, 9, 10, 11, 7, 8, 12}},
      {8, {9, 10, 11, 12}},
      {11, {12}},
  };
  for (const auto& [from, expected] : cases) {
    TempFolder dir;
    db::DbConnection db(dir.file("chat.db").string());
    // The schema is already current and only the version is set back, so each step also has to
    // cope with finding its tables and columns in place. From 8, for example, the rest runs in
    // plain order, 9 to 12, because 7 and 8 count as done; from 1 they wait until after 11.
    createChatSchema(db);
    db.exec("PRAGMA user_version = " + std::to_string(from));
    std::vector<int> steps;
    migrateChatSchema(db, [&](int step) { steps.push_back(step); });
    EXPECT_EQ(steps, expected) << "from " << from;
    EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 12);
  }
}

TEST(StoreSchema, ANewerVersionIsRefusedAndLeftAsItIs) {
  TempFolder dir;
  db::DbConnection db(dir.file("chat.db").string());
  createChatSchema(db);
  db.exec("PRAGMA user_version = 13");
  try {
    migrateChatSchema(db);
    FAIL() << "version 13 was accepted";
  } catch (const db::DbError& error) {
    // Only DbError is caught, so any other exception fails the test, and the message has to name
    // the version found.
    EXPECT_NE(std::string(error.what()).find("13"), std::string::npos) << error.what();
  }
  EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 13);
}

using StoreSchemaDeathTest = ::testing::Test;

TEST_F(StoreSchemaDeathTest, AnUpgradeKilledMidwayOpensAgain) {
  // The threadsafe style starts the test program anew for the child instead of carrying on from a
  // bare fork, so threads already running in this process cannot disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // From version 6, step 9 runs first, 11 is the last before the order jumps back to 7, and 8 is
  // the last but one.
  for (int killedAt : {9, 11, 8}) {
    TempFolder dir;
    const std::filesystem::path path = dir.file("chat.db");
    makeVersion6(path);
    // The process dies inside the step's transaction, before its commit.
    EXPECT_EXIT({
      db::DbConnection db(path.string());
      db.exec("PRAGMA journal_mode = WAL");
      migrateChatSchema(db, [killedAt](int step) {
        // _exit runs no destructors, so the connection is neither closed nor rolled back in an
        // orderly way.
        if (step == killedAt) _exit(7);
      });
    }, ::testing::ExitedWithCode(7), "");
    db::DbConnection db(path.string());
    EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 6) << killedAt;
    std::vector<int> steps;
    ASSERT_NO_THROW(migrateChatSchema(db, [&](int step) { steps.push_back(step); })) << killedAt;
    EXPECT_EQ(steps, (std::vector<int>{9, 10, 11, 7, 8, 12}));
    EXPECT_EQ(db.queryFirstInt("PRAGMA user_version"), 12);
    EXPECT_EQ(objects(db, "trigger").size(), 3u);
  }
}

TEST(StoreSchema, StepTwelveMovesTheSalesSettingsRowsIntoSalesCacheOnce) {
  TempFolder dir;
  db::DbConnection db(dir.file("chat.db").string());
  for (const auto& table : chatTables()) {
    // The sales tables are left out so that step 12 has to create them itself.
    if (!table.name.starts_with("sales_")) db.exec(std::string(table.createSql));
  }
  // The first row shows the whole move: the key loses its "sales_cache." prefix, value becomes
  // json and saved_at 1700 becomes updated_at. The text that is no JSON is deleted without being
  // moved, and the setting outside the prefix stays.
  db.exec("INSERT INTO settings (setting_key, setting_value) VALUES "
          "('sales_cache.bootstrap', '{\"saved_at\": 1700, \"value\": {\"default_store_id\": 5}}'),"
          "('sales_cache.broken', 'not json'), ('ui.theme', 'dark');"
          "PRAGMA user_version = 11;");
  std::vector<int> steps;
  migrateChatSchema(db, [&](int step) { steps.push_back(step); });
  EXPECT_EQ(steps, (std::vector<int>{12}));
  db::DbRows moved = db.query("SELECT k, json, updated_at FROM sales_cache");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].text("k"), "bootstrap");
  // Both sides are parsed first, so spacing in the stored text does not matter.
  EXPECT_EQ(Json::parse(*moved[0].text("json")), Json::parse(R"({"default_store_id": 5})"));
  EXPECT_EQ(moved[0].integer("updated_at"), 1700);
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM settings WHERE setting_key LIKE 'sales_cache.%'"), 0);
  EXPECT_EQ(db.queryFirstInt("SELECT count(*) FROM settings WHERE setting_key = 'ui.theme'"), 1);
  for (const char* table : {"sales_queue", "sales_catalog", "sales_cache"}) {
    EXPECT_EQ(objects(db, "table").count(table), 1u) << table;
  }
}

TEST(StoreSchema, StepFiveMeetsAnExistingSortKeyAndIndex) {
  TempFolder dir;
  db::DbConnection db(dir.file("chat.db").string());
  createChatSchema(db);
  db.exec("PRAGMA user_version = 4");
  // Everything of step 5 already there (a run cut off after it): nothing fails.
  EXPECT_NO_THROW(migrateChatSchema(db));
  // Now the column exists but its index does not. An upgrade that took the existing sort_key as
  // proof that everything was done would leave the index missing.
  db.exec("DROP INDEX idx_msg_conv_sort; PRAGMA user_version = 4");
  EXPECT_NO_THROW(migrateChatSchema(db));
  EXPECT_EQ(objects(db, "index").count("idx_msg_conv_sort"), 1u);
}

}  // namespace
}  // namespace qv::store::test
