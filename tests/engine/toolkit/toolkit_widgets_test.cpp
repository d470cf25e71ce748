// Cross-fades, attached popovers, accessibility helpers and lifecycle moments, in real windows.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_lifecycle.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

// Counts GLib and GTK criticals and warnings while it lives: a freed popover touched again shows
// as one, where it does not crash outright.
class GtkFaults {
 public:
  // The handlers stand in for the default one for the two domains and get the address of count_,
  // so the object must stay where it is until the destructor removes them. Messages of other
  // domains or levels are not counted.
  GtkFaults() {
    for (const char* domain : {"GLib-GObject", "Gtk"}) {
      ids_.emplace_back(domain, g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                                  &GtkFaults::count, &count_));
    }
  }
  ~GtkFaults() {
    for (const auto& [domain, id] : ids_) g_log_remove_handler(domain, id);
  }
  int count() const { return count_; }

 private:
  static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer counter) { ++*static_cast<int*>(counter); }
  int count_ = 0;
  std::vector<std::pair<const char*, guint>> ids_;
};

// A button that opens a popover pointing at itself, as the app's menu buttons do.
class MenuButton : public Gtk::Button {
 public:
  MenuButton() : Gtk::Button("Mở") {}
  // May be called repeatedly: ensure gives the popover that exists, and the label is added just
  // when it is empty, so the menu does not grow.
  Gtk::Popover& open() {
    Gtk::Popover& menu = menu_.ensure(*this);
    if (menu.get_children().empty()) menu.add(*Gtk::make_managed<Gtk::Label>("Mục"));
    menu.show_all();
    menu.popup();
    return menu;
  }
  AttachedPopover menu_;
};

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
  // Gives a factory that counts its runs, so made tells how many pages were really built and not
  // how often show was called.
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
  // The key is the current one, so the factory is not run: made stays at 2, one for each key.
  fade.show("login", page("Đăng nhập"));
  EXPECT_EQ(made, 2) << "showing the current key again makes nothing";
  EXPECT_EQ(fade.get_children().size(), 1u);
}

TEST_F(WidgetsTest, AnAttachedPopoverGoesCleanlyWithTheWidgetGtkDestroys) {
  GtkFaults faults;
  Gtk::Window window;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* button = Gtk::make_managed<MenuButton>();
  column->pack_start(*button, false, false);
  window.add(*column);
  window.set_default_size(200, 120);
  test::showAndSettle(window);
  // The raw object is kept with a weak pointer, which GLib sets to null when the object is
  // disposed; a C++ reference could not be asked about this once the popover has gone.
  GObject* popover = G_OBJECT(button->open().gobj());
  g_object_add_weak_pointer(popover, reinterpret_cast<gpointer*>(&popover));
  test::pollUntil([&] { return button->menu_.get()->get_mapped(); });

  // As a layout switch does: the container goes, and the button with it, popover open or not.
  gtk_widget_destroy(GTK_WIDGET(column->gobj()));
  EXPECT_TRUE(test::pollUntil([&] { return popover == nullptr; })) << "the popover is freed with its button";
  EXPECT_EQ(faults.count(), 0);
}

TEST_F(WidgetsTest, AnAttachedPopoverGoesWithItsOwnerAndComesBackAfterItsWidgetWent) {
  GtkFaults faults;
  Gtk::Window window;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* anchor = Gtk::make_managed<Gtk::Button>("Neo");
  column->pack_start(*anchor, false, false);
  window.add(*column);
  test::showAndSettle(window);
  GObject* first = nullptr;
  {
    AttachedPopover owner;
    // The anchor stays alive in this part, so leaving the block tests the owner going first. The
    // pointer is null right after it, without a turn of the main loop.
    first = G_OBJECT(owner.ensure(*anchor).gobj());
    g_object_add_weak_pointer(first, reinterpret_cast<gpointer*>(&first));
    EXPECT_EQ(&owner.ensure(*anchor), owner.get()) << "one popover while it lives";
  }
  EXPECT_EQ(first, nullptr) << "an owner that goes first takes its popover";

  AttachedPopover owner;
  owner.ensure(*anchor);
  auto* other = Gtk::make_managed<Gtk::Button>("Khác");
  column->pack_start(*other, false, false);
  // Now the other order: the anchor goes while the owner lives. The owner must notice and forget
  // the popover, or the next ensure would hand out a dead one instead of making one for the other
  // button.
  gtk_widget_destroy(GTK_WIDGET(anchor->gobj()));
  EXPECT_EQ(owner.get(), nullptr) << "gone with its widget";
  Gtk::Popover& again = owner.ensure(*other);
  EXPECT_EQ(again.get_relative_to(), other);
  EXPECT_EQ(faults.count(), 0);
}

TEST_F(WidgetsTest, CrossFadeKeepsHiddenChildrenWhenAsked) {
  CrossFade fade(0);
  // Without this a page is dropped once it has faded out. With it, three calls for two keys run
  // the factory twice, and "a" comes back as the same widget.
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
  // get_reveal_child is the target and turns true at once, while get_child_revealed follows when
  // the transition ends, so the latter is polled. hideNow below has to clear it with no wait.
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
  // A bare drawing area has no name, focus or key handling of its own; this one call has to supply
  // them along with the role.
  makeActivatable(dial, "Chọn giờ", AccessibleRole::slider, [&] { ++activated; });
  setAccessibleDescription(dial, "Kéo để đổi giờ");
  Gtk::Label title("Cuộc gọi");
  // Sets the heading role, while the name read back below is still the label's own text.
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
  // gdk_event_free drops a reference to the event's window, so the event needs one of its own. The
  // window exists because the dial has been shown.
  key->key.window = GDK_WINDOW(g_object_ref(dial.get_window()->gobj()));
  key->key.keyval = GDK_KEY_Return;
  dial.event(key);
  // The same event with another key: Return has activated once, and a letter must leave the count
  // at 1.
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
  // Asked for before the label is shown, so the callback has to wait for a frame; by then the
  // label must count as shown.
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
  // There is nothing to wait for when a callback must not run, so the loop gets 50 turns in which
  // a late one would show.
  for (int turn = 0; turn < 50; ++turn) test::drainContext();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qv
