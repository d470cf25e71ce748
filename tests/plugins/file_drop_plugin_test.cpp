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

bool acceptsUriLists(GtkWidget* widget) {
  GtkTargetList* targets = gtk_drag_dest_get_target_list(widget);
  return targets != nullptr &&
         gtk_target_list_find(targets, gdk_atom_intern_static_string("text/uri-list"), nullptr);
}

// Where the point (x, y) of widget lies on the screen.
std::pair<int, int> onScreen(GtkWidget* widget, int x, int y) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int inTopX = 0, inTopY = 0, originX = 0, originY = 0;
  gtk_widget_translate_coordinates(widget, top, x, y, &inTopX, &inTopY);
  gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
  return {originX + inTopX, originY + inTopY};
}

bool shownOnScreen(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  return gdk != nullptr && gdk_window_is_viewable(gdk) && gtk_widget_get_mapped(window);
}

// A dialog or the editor's full-screen page is a window of its own: it takes drops too, and
// every event tells the pointer's point on the screen beside the view's.
TEST_F(FileDropPluginTest, EveryOtherWindowTakesDropsAndEventsTellTheScreenPoint) {
  TempFolder temp;
  std::string file = temp.write("a.txt", "a");
  ASSERT_NO_FATAL_FAILURE(showAndWaitMapped());
  GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), window_);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 200, 150);
  gtk_window_move(GTK_WINDOW(dialog), 300, 200);
  GtkWidget* popup = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_show(dialog);
  gtk_widget_show(popup);
  ASSERT_TRUE(pumpUntil([&] { return shownOnScreen(dialog) && shownOnScreen(popup); }, nullptr, kWaitGuardSeconds));

  EXPECT_TRUE(acceptsUriLists(dialog));
  EXPECT_FALSE(acceptsUriLists(popup)) << "menus and tooltips take no drops";
  EXPECT_FALSE(acceptsUriLists(GTK_WIDGET(window_))) << "the view takes its own window's drops";

  const auto [viewX, viewY] = onScreen(GTK_WIDGET(view_), 0, 0);
  const auto [dialogX, dialogY] = onScreen(dialog, 0, 0);
  auto motion = [](GtkWidget* widget, int x, int y) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(widget, "drag-motion", nullptr, x, y, 0u, &handled);
  };
  auto point = [&](int rootX, int rootY) {
    return Json{{"x", rootX - viewX}, {"y", rootY - viewY}, {"rootX", rootX}, {"rootY", rootY}};
  };
  auto event = [](const char* kind, Json fields) {
    fields["event"] = kind;
    return fields;
  };

  // From the dialog to the main window and back is one drag; the drop lands on the dialog.
  motion(dialog, 15, 25);
  motion(GTK_WIDGET(view_), 5, 6);
  g_signal_emit_by_name(view_, "drag-leave", nullptr, 0u);
  motion(dialog, 40, 30);
  drop::deliverUriListAtRoot(messenger_, dialogX + 40, dialogY + 30, fileUri(file) + "\r\n");
  waitForEvent("drop");
  drainContext();
  Json dropped = event("drop", point(dialogX + 40, dialogY + 30));
  dropped["items"] = Json::array({Json{{"path", file}, {"isDirectory", false}}});
  std::vector<Json> expected = {
      event("enter", point(dialogX + 15, dialogY + 25)),
      event("update", point(viewX + 5, viewY + 6)),
      event("update", point(dialogX + 40, dialogY + 30)),
      dropped,
  };
  EXPECT_EQ(events_, expected);

  // The view's own drop, now that its window is on screen, tells its screen point too.
  drop::deliverUriList(messenger_, 7, 8, fileUri(file) + "\r\n");
  ASSERT_TRUE(pumpUntil([&] { return eventsNamed("drop").size() == 2; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(eventsNamed("drop").back()["rootX"], viewX + 7);
  EXPECT_EQ(eventsNamed("drop").back()["rootY"], viewY + 8);

  ASSERT_TRUE(call(kFileDropChannel, "setEnabled", {{"enabled", false}}).ok());
  EXPECT_FALSE(acceptsUriLists(dialog));
  ASSERT_TRUE(call(kFileDropChannel, "setEnabled", {{"enabled", true}}).ok());
  EXPECT_TRUE(acceptsUriLists(dialog));

  // A window that goes takes its handlers along; one that comes later is a drop target as well.
  gtk_widget_destroy(dialog);
  gtk_widget_destroy(popup);
  drainContext();
  GtkWidget* later = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(later);
  EXPECT_TRUE(acceptsUriLists(later));
  gtk_widget_destroy(later);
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
