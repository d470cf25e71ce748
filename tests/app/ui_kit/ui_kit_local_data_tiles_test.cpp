// The local data page's tiles on the test display, and the looks of the store's tables.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/store/store_catalogue.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_local_tables.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::ui::test {
namespace {

TEST(LocalTablesTest, EveryCatalogueTableHasALookOfItsOwn) {
  for (std::string_view table : store::catalogueTables()) {
    EXPECT_NE(findLocalTableLook(table), nullptr) << table;
  }
  EXPECT_EQ(findLocalTableLook("pending_intents"), nullptr);
  EXPECT_EQ(localTableGlyph("pending_intents"), kSystemTableGlyph);
}

class LocalDataTilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run under tests/support/with-desktop";
    Gtk::Main::init_gtkmm_internals();
    // The share bar paints with the theme's palette.
    installAppTheme(Brightness::light);
  }
};

TEST_F(LocalDataTilesTest, ViDigitGrouping) {
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {12345, "12.345"}, {1234567, "1.234.567"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatViCount(value), text);
}

TEST_F(LocalDataTilesTest, TilesShowCatalogueEntriesOrTheRawName) {
  int taps = 0;
  Gtk::Window window;
  Gtk::Box list(Gtk::ORIENTATION_VERTICAL);
  LocalTableTile users("users", 12345, 0.5, false, [&] { ++taps; });
  LocalTableTile intents("pending_intents", 3, 0.1, true, [&] { ++taps; });
  LocalTableTile empty("outbox", 0, 0, false);
  LocalTableTile other("legacy_rows", 0, 0, false);
  list.pack_start(users);
  list.pack_start(intents);
  list.pack_start(empty);
  list.pack_start(other);
  window.add(list);
  window.show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);

  EXPECT_EQ(users.titleLabel().get_text(), "Người dùng");
  EXPECT_EQ(users.countLabel().get_text(), "12.345");
  EXPECT_EQ(users.nameLabel().get_text(), "users");
  EXPECT_DOUBLE_EQ(users.shareBar().fraction(), 0.5);
  ASSERT_NE(users.chevron(), nullptr);
  EXPECT_EQ(users.chevron()->get_text(), iconText(0xE065));  // collapsed

  // The store's own table outside the catalogue reads as what it holds, beside its raw name.
  EXPECT_EQ(intents.titleLabel().get_text(), "Thao tác chờ báo máy chủ");
  EXPECT_EQ(intents.nameLabel().get_text(), "pending_intents");
  EXPECT_TRUE(intents.nameLabel().get_mapped());
  EXPECT_NE(intents.descriptionLabel().get_text(), "Bảng hệ thống");
  EXPECT_EQ(intents.glyphLabel().get_text(), iconText(0xE0AC));  // a table of its own
  EXPECT_EQ(intents.chevron()->get_text(), iconText(0xE067));  // expanded

  // A table nobody describes is named once, not twice.
  EXPECT_EQ(other.titleLabel().get_text(), "legacy_rows");
  EXPECT_EQ(other.descriptionLabel().get_text(), "Bảng hệ thống");
  EXPECT_FALSE(other.nameLabel().get_mapped());

  // Rows with and without a chevron give their share bars one length.
  for (LocalTableTile* tile : {&intents, &empty, &other}) {
    EXPECT_EQ(tile->shareBar().get_allocated_width(), users.shareBar().get_allocated_width()) << tile->table();
  }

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

TEST_F(LocalDataTilesTest, SyncStatusTileParts) {
  SyncStatusTile plain("Hàng chờ", "3");
  SyncStatusTile full("Kết nối", "Trực tuyến", status::success, std::string("2 phút trước"), true);
  EXPECT_EQ(plain.dot(), nullptr);
  EXPECT_EQ(plain.hint(), nullptr);
  EXPECT_EQ(plain.get_margin_end(), 8);
  ASSERT_NE(full.hint(), nullptr);
  EXPECT_EQ(full.hint()->get_text(), "2 phút trước");
  EXPECT_NE(full.dot(), nullptr);
  EXPECT_EQ(full.get_margin_end(), 0);
  EXPECT_EQ(full.value().get_text(), "Trực tuyến");
}

// In a narrow column a table's description wraps under its title, whole, instead of ending in
// an ellipsis at the share bar's width.
TEST_F(LocalDataTilesTest, ADescriptionWrapsInANarrowColumn) {
  Gtk::Window window;
  window.set_default_size(360, -1);
  LocalTableTile intents("pending_intents", 3, 0.1, false);
  window.add(intents);
  window.show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  Gtk::Label& description = intents.descriptionLabel();
  EXPECT_FALSE(description.get_layout()->is_ellipsized());
  EXPECT_GT(description.get_layout()->get_line_count(), 1);
  EXPECT_LE(description.get_allocated_width(), intents.shareBar().get_allocated_width());
}

}  // namespace
}  // namespace qv::ui::test
