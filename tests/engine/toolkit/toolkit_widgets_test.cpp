// Cross-fades, accessibility helpers and lifecycle moments, in real windows.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <string>

#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_lifecycle.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
};

TEST_F(WidgetsTest, CrossFadeShowsKeyedChildrenAndDropsTheOneFadedOut) {
  Gtk::Window window;
  CrossFade fade(260);
  EXPECT_EQ(fade.get_transition_duration(), 260u);
  EXPECT_EQ(fade.get_transition_type(), Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  window.add(fade);
  window.set_default_size(200, 100);
  int made = 0;
  auto page = [&](const char* text) {
    return [&made, text] {
      ++made;
      return Gtk::make_managed<Gtk::Label>(text);
    };
  };
  Gtk::Widget& opening = fade.show("opening", page("Đang mở"));
  test::showAndSettle(window);
  bool openingGone = false;
  auto gone = onDestroyed(opening, [&] { openingGone = true; });

  fade.show("login", page("Đăng nhập"));
  EXPECT_EQ(fade.current(), "login");
  EXPECT_TRUE(test::pollUntil([&] { return openingGone; })) << "destroyed once the fade ended";
  fade.show("login", page("Đăng nhập"));
  EXPECT_EQ(made, 2) << "showing the current key again makes nothing";
  EXPECT_EQ(fade.get_children().size(), 1u);
}

TEST_F(WidgetsTest, CrossFadeKeepsHiddenChildrenWhenAsked) {
  CrossFade fade(0);
  fade.setKeepHidden(true);
  int made = 0;
  auto page = [&] {
    ++made;
    return Gtk::make_managed<Gtk::Label>("trang");
  };
  Gtk::Widget& first = fade.show("a", page);
  fade.show("b", page);
  EXPECT_EQ(&fade.show("a", page), &first);
  EXPECT_EQ(made, 2);
}

TEST_F(WidgetsTest, FadeInRevealsItsChildOverTheDuration) {
  Gtk::Window window;
  FadeIn fade(260);
  window.add(fade);
  fade.setChild(Gtk::make_managed<Gtk::Label>("Vỏ ứng dụng"));
  test::showAndSettle(window);
  EXPECT_FALSE(fade.get_reveal_child());
  EXPECT_EQ(fade.get_transition_duration(), 260u);
  EXPECT_EQ(fade.get_transition_type(), Gtk::REVEALER_TRANSITION_TYPE_CROSSFADE);
  fade.fadeIn();
  EXPECT_TRUE(fade.get_reveal_child());
  EXPECT_TRUE(test::pollUntil([&] { return fade.get_child_revealed(); }));
  fade.hideNow();
  EXPECT_FALSE(fade.get_child_revealed());
}

TEST_F(WidgetsTest, ControlsAreFoundByAccessibleName) {
  Gtk::Window window;
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Button send("Gửi");
  Gtk::DrawingArea dial;
  dial.set_size_request(40, 40);
  int activated = 0;
  makeActivatable(dial, "Chọn giờ", AccessibleRole::slider, [&] { ++activated; });
  setAccessibleDescription(dial, "Kéo để đổi giờ");
  Gtk::Label title("Cuộc gọi");
  setAccessible(title, "", AccessibleRole::heading);
  box.add(send);
  box.add(dial);
  box.add(title);
  window.add(box);
  test::showAndSettle(window);

  EXPECT_EQ(findByAccessibleName(window, "Gửi"), &send) << "a button's own label";
  EXPECT_EQ(findByAccessibleName(window, "Chọn giờ"), &dial);
  EXPECT_EQ(findByAccessibleName(window, "Không có"), nullptr);
  EXPECT_EQ(accessibleName(dial), "Chọn giờ");
  EXPECT_EQ(accessibleDescription(dial), "Kéo để đổi giờ");
  EXPECT_TRUE(hasAccessibleRole(dial, AccessibleRole::slider));
  EXPECT_TRUE(hasAccessibleRole(title, AccessibleRole::heading));
  EXPECT_EQ(accessibleName(title), "Cuộc gọi");
  EXPECT_TRUE(dial.get_can_focus());

  // Keyboard activation, as a person without a mouse would use it.
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = GDK_WINDOW(g_object_ref(dial.get_window()->gobj()));
  key->key.keyval = GDK_KEY_Return;
  dial.event(key);
  key->key.keyval = GDK_KEY_a;
  dial.event(key);
  gdk_event_free(key);
  EXPECT_EQ(activated, 1);
}

TEST_F(WidgetsTest, FirstMapAndAfterNextFrame) {
  Gtk::Window window;
  Gtk::Label label("giờ");
  window.add(label);
  int mapped = 0;
  bool afterFrame = false;
  bool wasShownThen = false;
  auto first = onFirstMap(label, [&] { ++mapped; });
  afterNextFrame(label, [&] {
    afterFrame = true;
    wasShownThen = isShown(label);
  });
  EXPECT_FALSE(isShown(label));
  test::showAndSettle(window);
  EXPECT_EQ(mapped, 1);
  EXPECT_TRUE(test::pollUntil([&] { return afterFrame; }));
  EXPECT_TRUE(wasShownThen);
  window.hide();
  test::showAndSettle(window);
  EXPECT_EQ(mapped, 1);

  // Dropped for a widget destroyed before its frame.
  auto* doomed = Gtk::make_managed<Gtk::Label>("tạm");
  window.remove();
  window.add(*doomed);
  doomed->show();
  bool ran = false;
  afterNextFrame(*doomed, [&] { ran = true; });
  gtk_widget_destroy(GTK_WIDGET(doomed->gobj()));
  window.queue_draw();
  for (int turn = 0; turn < 50; ++turn) test::drainContext();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qv
