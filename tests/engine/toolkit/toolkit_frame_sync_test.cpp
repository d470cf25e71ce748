#include "engine/toolkit/toolkit_frame_sync.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "toolkit_test_gtk.h"

namespace qv {
namespace {

// The policy takes over how every window maps: toplevels and popups still map and draw, however
// often it is installed, and they go on drawing frames.
TEST(FrameSyncPolicyTest, WindowsStillMapAndDrawFramesUnderIt) {
  test::initGtk();
  installFrameSyncPolicy();
  installFrameSyncPolicy();
  for (const Gtk::WindowType type : {Gtk::WINDOW_TOPLEVEL, Gtk::WINDOW_POPUP}) {
    SCOPED_TRACE(type == Gtk::WINDOW_TOPLEVEL ? "toplevel" : "popup");
    Gtk::Window window(type);
    window.set_default_size(200, 120);
    Gtk::Label label("khung hình");
    window.add(label);
    test::showAndSettle(window);
    ASSERT_TRUE(window.get_mapped());
    int painted = 0;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window.gobj()));
    ASSERT_NE(clock, nullptr);
    const gulong counted = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer count) {
      ++*static_cast<int*>(count);
    }), &painted);
    for (int frame = 0; frame < 3; ++frame) {
      label.queue_draw();
      const int before = painted;
      EXPECT_TRUE(test::pumpUntil([&] { return painted > before; }));
    }
    g_signal_handler_disconnect(clock, counted);
  }
}

}  // namespace
}  // namespace qv
