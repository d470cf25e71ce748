// Statistics of a real database file and the inspector's widgets on the test display.
#include <gtkmm.h>

#include <fstream>

#include "app/store/store_catalogue.h"
#include "app/store/store_inspector.h"
#include "app/store/store_migration.h"
#include "app/store/store_stats.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "platform/db/platform_db_connection.h"
#include "tests/app/store/store_test_support.h"
#include "tests/support/display/test_display.h"

namespace qv::store::test {
namespace {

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
  EXPECT_EQ(names, (std::vector<std::string>{"conversations", "messages", "attachments", "users", "members",
                                             "sync_state", "outbox", "settings", "messages_fts", "api_cache",
                                             "odd\"name", "pending_intents"}));
  EXPECT_EQ(stats.tables[1].rows, 2);
  EXPECT_EQ(stats.tables[8].rows, 2);  // the full-text table counts its rows
  EXPECT_EQ(stats.tables[10].rows, 1);
  ASSERT_EQ(stats.syncMarkers.size(), 3u);
  EXPECT_EQ(stats.syncMarkers[0], (SyncMarker{"conversations", 9}));

  std::error_code ignored;
  std::int64_t expected = 0;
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

class StoreInspectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << qv::test::kNoDisplayMessage;
    Gtk::Main::init_gtkmm_internals();
  }
};

TEST_F(StoreInspectorTest, ViDigitGrouping) {
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {12345, "12.345"}, {1234567, "1.234.567"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatViCount(value), text);
}

TEST_F(StoreInspectorTest, TilesShowCatalogueEntriesOrTheRawName) {
  int taps = 0;
  Gtk::Window window;
  Gtk::Box list(Gtk::ORIENTATION_VERTICAL);
  LocalTableTile users({"users", 12345}, 0.5, false, [&] { ++taps; });
  LocalTableTile intents({"pending_intents", 3}, 0.1, true, [&] { ++taps; });
  LocalTableTile empty({"outbox", 0}, 0, false);
  list.pack_start(users);
  list.pack_start(intents);
  list.pack_start(empty);
  window.add(list);
  window.show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);

  EXPECT_EQ(users.titleLabel().get_text(), "Người dùng");
  EXPECT_EQ(users.countLabel().get_text(), "12.345");
  EXPECT_EQ(users.nameLabel().get_text(), "users");
  EXPECT_DOUBLE_EQ(users.shareBar().get_fraction(), 0.5);
  ASSERT_NE(users.chevron(), nullptr);
  EXPECT_EQ(users.chevron()->get_text(), ui::iconText(0xE065));  // collapsed

  EXPECT_EQ(intents.titleLabel().get_text(), "pending_intents");
  EXPECT_EQ(intents.descriptionLabel().get_text(), "Bảng hệ thống");
  EXPECT_EQ(intents.glyphLabel().get_text(), ui::iconText(0xE0AC));  // a table of its own
  EXPECT_EQ(intents.chevron()->get_text(), ui::iconText(0xE067));  // expanded
  EXPECT_EQ(cataloguePosition("pending_intents"), kUncataloguedPosition);

  EXPECT_EQ(empty.countLabel().get_text(), "0");
  EXPECT_TRUE(empty.countLabel().get_style_context()->has_class("dim-label"));
  EXPECT_EQ(empty.chevron(), nullptr);

  // A click taps a tile with an action and nothing else.
  for (LocalTableTile* tile : {&users, &empty}) {
    GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
    release->button.button = 1;
    release->button.window = GDK_WINDOW(g_object_ref(tile->get_window()->gobj()));
    gtk_widget_event(GTK_WIDGET(tile->gobj()), release);
    gdk_event_free(release);
  }
  EXPECT_EQ(taps, 1);
}

TEST_F(StoreInspectorTest, SyncStatusTileParts) {
  SyncStatusTile plain("Hàng chờ", "3");
  SyncStatusTile full("Kết nối", "Trực tuyến", Gdk::RGBA("#2e7d32"), std::string("2 phút trước"), true);
  EXPECT_EQ(plain.dot(), nullptr);
  EXPECT_EQ(plain.hint(), nullptr);
  EXPECT_EQ(plain.get_margin_end(), 8);
  ASSERT_NE(full.hint(), nullptr);
  EXPECT_EQ(full.hint()->get_text(), "2 phút trước");
  EXPECT_NE(full.dot(), nullptr);
  EXPECT_EQ(full.get_margin_end(), 0);
  EXPECT_EQ(full.value().get_text(), "Trực tuyến");
}

}  // namespace
}  // namespace qv::store::test
