// Files and folders dropped on the view, from the URI list a drop delivers.
#include "file_drop/file_drop_items.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kFileDropChannel[] = "quorvel/drop";

std::string fileUri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string result = uri;
  g_free(uri);
  return result;
}

TEST(DropItemsTest, OnlyLocalFileUrisBecomePathsWithFoldersFlagged) {
  TempFolder temp;
  std::string file = temp.write("báo cáo #1.pdf", "x");
  std::string folder = temp.folder("ảnh");
  struct Case {
    std::string uri;
    std::optional<drop::DropItem> expected;  // nullopt: left out
  };
  const Case cases[] = {
      {fileUri(file), drop::DropItem{file, false}},
      {fileUri(folder), drop::DropItem{folder, true}},
      {"file://localhost" + temp.file("x%20y.txt").string(), drop::DropItem{temp.file("x y.txt").string(), false}},
      {"https://example.com/a.png", std::nullopt},
      {"file://otherhost/etc/passwd", std::nullopt},
      {"not a uri", std::nullopt},
      {"file:relative/path", std::nullopt},
  };
  for (const Case& c : cases) {
    auto items = drop::localItems_worker({c.uri});
    if (!c.expected) {
      EXPECT_TRUE(items.empty()) << c.uri;
      continue;
    }
    ASSERT_EQ(items.size(), 1u) << c.uri;
    EXPECT_EQ(items[0].path, c.expected->path) << c.uri;
    EXPECT_EQ(items[0].isDirectory, c.expected->isDirectory) << c.uri;
  }
  // Order is kept and the left-out ones do not shift the rest.
  auto items = drop::localItems_worker({fileUri(folder), "https://x/", fileUri(file)});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].path, folder);
  EXPECT_EQ(items[1].path, file);
}

class FileDropPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    listen(kFileDropChannel);
  }
};

TEST_F(FileDropPluginTest, TheViewAcceptsUriLists) {
  GtkTargetList* targets = gtk_drag_dest_get_target_list(GTK_WIDGET(view_));
  ASSERT_NE(targets, nullptr);
  EXPECT_TRUE(gtk_target_list_find(targets, gdk_atom_intern_static_string("text/uri-list"), nullptr));
}

TEST_F(FileDropPluginTest, ADroppedUriListArrivesAsPaths) {
  TempFolder temp;
  std::string file = temp.write("a.txt", "a");
  std::string folder = temp.folder("thư mục");
  std::string list = "# from a file manager\r\n" + fileUri(file) + "\r\n" + fileUri(folder) +
                     "\r\nhttps://example.com/skip\r\n";
  drop::deliverUriList(messenger_, 12, 34, list);
  Json event = waitForEvent("drop");
  EXPECT_EQ(event, (Json{{"event", "drop"},
                         {"x", 12},
                         {"y", 34},
                         {"items", Json::array({Json{{"path", file}, {"isDirectory", false}},
                                                Json{{"path", folder}, {"isDirectory", true}}})}}));
}

// The view's own drag signals, as GTK emits them during a drag over it.
TEST_F(FileDropPluginTest, MotionLeaveAndDropFollowTheDrag) {
  TempFolder temp;
  std::string file = temp.write("a.txt", "a");
  auto motion = [&](int x, int y) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(view_, "drag-motion", nullptr, x, y, 0u, &handled);
  };
  auto leave = [&] { g_signal_emit_by_name(view_, "drag-leave", nullptr, 0u); };

  motion(10, 20);
  motion(11, 22);
  leave();
  waitForEvent("leave");
  // GTK sends a leave right before the drop; the application sees the drop alone.
  motion(5, 6);
  leave();
  gboolean handled = FALSE;
  g_signal_emit_by_name(view_, "drag-drop", nullptr, 5, 6, 0u, &handled);
  drop::deliverUriList(messenger_, 5, 6, fileUri(file) + "\r\n");
  waitForEvent("drop");
  drainContext();

  std::vector<Json> expected = {
      {{"event", "enter"}, {"x", 10}, {"y", 20}},
      {{"event", "update"}, {"x", 11}, {"y", 22}},
      {{"event", "leave"}},
      {{"event", "enter"}, {"x", 5}, {"y", 6}},
      {{"event", "drop"}, {"x", 5}, {"y", 6},
       {"items", Json::array({Json{{"path", file}, {"isDirectory", false}}})}},
  };
  EXPECT_EQ(events_, expected);
}

TEST_F(FileDropPluginTest, ADisabledViewTakesNoDrops) {
  TempFolder temp;
  std::string file = temp.write("a.txt", "a");
  ASSERT_TRUE(call(kFileDropChannel, "setEnabled", {{"enabled", false}}).ok());
  EXPECT_EQ(gtk_drag_dest_get_target_list(GTK_WIDGET(view_)), nullptr);
  drop::deliverUriList(messenger_, 1, 1, fileUri(file) + "\r\n");

  ASSERT_TRUE(call(kFileDropChannel, "setEnabled", {{"enabled", true}}).ok());
  EXPECT_NE(gtk_drag_dest_get_target_list(GTK_WIDGET(view_)), nullptr);
  drop::deliverUriList(messenger_, 2, 2, fileUri(file) + "\r\n");
  EXPECT_EQ(waitForEvent("drop")["x"], 2);
  drainContext();
  EXPECT_EQ(eventsNamed("drop").size(), 1u);
  EXPECT_EQ(call(kFileDropChannel, "setEnabled", Json::object()).code, "bad_arguments");
}

}  // namespace
}  // namespace qv::plugins::test
