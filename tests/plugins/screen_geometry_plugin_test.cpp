// Screen geometry on the test display (one 1920x1080 screen, no window manager).
#include "screen_geometry/screen_geometry_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

// Drives the plug-in over its method channel and compares the JSON answers with what GDK reports
// or what the test itself has set. The fixture registers the plug-in after the base set-up, so a
// test can call it straight away. Displays are checked for shape and against the primary monitor,
// window bounds before and after mapping, and the pointer by warping it and reading it back.
constexpr char kScreenGeometryChannel[] = "quorvel/screen_geometry";

class ScreenGeometryPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns only from that function, so it is caught here
    // before a plug-in is registered on a half-built fixture.
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("ScreenGeometryPlugin", qv_screen_geometry_plugin_register_with_registrar);
  }
};

TEST_F(ScreenGeometryPluginTest, DisplaysDescribeTheScreenWithOnePrimary) {
  Answer answer = call(kScreenGeometryChannel, "getDisplays");
  ASSERT_TRUE(answer.ok()) << answer;
  const Json& displays = answer.result;
  ASSERT_TRUE(displays.is_array());
  ASSERT_FALSE(displays.empty());
  int primaries = 0;
  for (const Json& display : displays) {
    for (const char* field : {"id", "x", "y", "width", "height", "scaleFactor", "workArea", "primary"})
      EXPECT_TRUE(display.contains(field)) << field << " in " << display.dump();
    EXPECT_GT(display["width"].get<int>(), 0);
    EXPECT_GE(display["scaleFactor"].get<int>(), 1);
    const Json& work = display["workArea"];
    EXPECT_GE(work["x"].get<int>(), display["x"].get<int>());
    // The work area must not pass the display's right edge: for a display at x 0 that is 1920
    // wide, x plus width may be at most 1920.
    EXPECT_LE(work["x"].get<int>() + work["width"].get<int>(),
              display["x"].get<int>() + display["width"].get<int>());
    if (display["primary"].get<bool>()) ++primaries;
  }
  EXPECT_EQ(primaries, 1);
  GdkRectangle screen{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  EXPECT_EQ(displays[0]["width"], screen.width);
  EXPECT_EQ(displays[0]["height"], screen.height);
}

TEST_F(ScreenGeometryPluginTest, WindowBoundsArePositionAndSize) {
  gtk_window_move(window_, 30, 70);
  gtk_window_resize(window_, 500, 400);
  // Before showing: what the window will open with.
  EXPECT_EQ(call(kScreenGeometryChannel, "getWindowBounds").result,
            (Json{{"x", 30}, {"y", 70}, {"width", 500}, {"height", 400}}));
  showAndWaitMapped();
  // The final geometry can arrive after the map, so the question is repeated until the answer
  // matches.
  ASSERT_TRUE(pumpUntil([&] {
    return call(kScreenGeometryChannel, "getWindowBounds").result ==
           Json{{"x", 30}, {"y", 70}, {"width", 500}, {"height", 400}};
  }, nullptr, kWaitGuardSeconds)) << call(kScreenGeometryChannel, "getWindowBounds");
}

TEST_F(ScreenGeometryPluginTest, CursorPositionFollowsThePointer) {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  // 1919 and 1079 are the last column and row of a 1920x1080 screen, as coordinates start at 0.
  for (auto [x, y] : {std::pair{123, 456}, std::pair{0, 0}, std::pair{1919, 1079}}) {
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
    // Waits until the X server has handled the warp, so the position asked for next is the new
    // one.
    gdk_display_sync(display);
    EXPECT_EQ(call(kScreenGeometryChannel, "getCursorPosition").result, (Json{{"x", x}, {"y", y}}));
  }
}

}  // namespace
}  // namespace qv::plugins::test
