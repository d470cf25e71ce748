// The UI test helpers against real widgets in a real window.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest-spi.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ui/ui_test_support.h"

namespace qv::test {
namespace {

// Drives the UI test helpers against a small window of GTK widgets and checks what they find,
// click, scroll, type and capture. SetUp fills the window before each test, and the signal
// handlers it connects write into clicks_, pressAt_ and synthetic_, which the tests read back
// after calling a helper. gtest builds a fresh fixture for each test, so counts and entry text
// never carry over. A second, taller fixture covers captures of a large window.
class UiSupportTest : public UiTest {
 protected:
  UiSupportTest() : UiTest(480, 320) {}

  void SetUp() override {
    UiTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the widgets would be built on a setup that had failed.
    if (HasFatalFailure()) return;
    box_.set_spacing(4);
    greeting_.set_text("Xin chào");
    hidden_.set_text("Ẩn");
    entry_.get_accessible()->set_name("Tin nhắn");
    send_.signal_clicked().connect([this] { ++clicks_; });
    stack_.add(shownPage_, "shown");
    stack_.add(otherPage_, "other");
    shownPage_.set_text("Trang một");
    otherPage_.set_text("Trang hai");
    pad_.set_size_request(200, 60);
    // A drawing area does not ask for button presses by default; without this mask the handler
    // below would never run.
    pad_.add_events(Gdk::BUTTON_PRESS_MASK);
    pad_.signal_button_press_event().connect([this](GdkEventButton* event) {
      // Event coordinates are relative to the drawing area's own window, so they compare directly
      // with half its allocated size.
      pressAt_ = {static_cast<int>(event->x), static_cast<int>(event->y)};
      synthetic_ = event->send_event != 0;
      return true;
    });
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&greeting_, &hidden_, &entry_, &send_, &stack_, &pad_}) {
      box_.pack_start(*child, Gtk::PACK_SHRINK);
    }
    show(box_);
    // Hiding comes after show(), so the label ends up hidden whatever show() makes visible. The
    // stack page is also chosen only now, because GtkStack does not switch to a child that is not
    // visible.
    hidden_.hide();
    stack_.set_visible_child("shown");
    waitForIdle();
  }

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label greeting_, hidden_, shownPage_, otherPage_;
  Gtk::Entry entry_;
  Gtk::Button send_{"Gửi"};
  Gtk::Stack stack_;
  Gtk::DrawingArea pad_;
  int clicks_ = 0;
  // -1 lies outside any widget, so a press that never arrived cannot pass for one at the centre.
  std::pair<int, int> pressAt_{-1, -1};
  // Starts true so that the check for a real event fails unless a press with send_event unset has
  // reached pad_.
  bool synthetic_ = true;
};

TEST_F(UiSupportTest, FindsShownWidgetsByNameTextAndRole) {
  struct Case {
    const char* text;
    Gtk::Widget* expected;  // nullptr: must not be found
  };
  const Case byText[] = {
      {"Xin chào", &greeting_}, {"Gửi", &send_}, {"Trang một", &shownPage_},
      {"Ẩn", nullptr},          // hidden
      {"Trang hai", nullptr},   // on a stack page that is not shown
      {"Không có", nullptr},
  };
  for (const Case& c : byText) EXPECT_EQ(findByText(nullptr, c.text), c.expected) << c.text;

  entry_.set_text("bản nháp");
  EXPECT_EQ(findByText(&box_, "bản nháp"), &entry_);
  EXPECT_EQ(findByName(nullptr, "Tin nhắn"), &entry_);
  EXPECT_EQ(findByName(&box_, "Gửi"), &send_);  // a button's accessible name is its label
  EXPECT_EQ(findByName(&greeting_, "Tin nhắn"), nullptr);  // outside the given root
  EXPECT_EQ(findByRole(&box_, ATK_ROLE_PUSH_BUTTON), &send_);
  EXPECT_EQ(findByRole(&box_, ATK_ROLE_TEXT), &entry_);
  // Five labels exist under box_; hidden_ and otherPage_ are not on show, which leaves three.
  EXPECT_EQ(findAllByRole(&box_, ATK_ROLE_LABEL).size(), 3u);  // greeting, the button's label, stack page
  EXPECT_EQ(accessibleName(entry_), "Tin nhắn");
}

TEST_F(UiSupportTest, ClickIsARealPointerEventAtTheCentre) {
  ASSERT_TRUE(click(send_));
  ASSERT_TRUE(click(send_));
  EXPECT_EQ(clicks_, 2);

  ASSERT_TRUE(click(pad_));
  EXPECT_FALSE(synthetic_);
  // The allocated size counts, not the requested 200x60, since the box may stretch the pad. A
  // width of 480, for example, gives 240, and 239 to 241 pass.
  EXPECT_NEAR(pressAt_.first, pad_.get_allocated_width() / 2, 1);
  EXPECT_NEAR(pressAt_.second, pad_.get_allocated_height() / 2, 1);
}

TEST_F(UiSupportTest, ClickOffScreenActivatesButtonsOnly) {
  Gtk::Button elsewhere("Ở nơi khác");
  int activated = 0;
  elsewhere.signal_clicked().connect([&] { ++activated; });
  Gtk::Label label("Chỉ là chữ");
  EXPECT_TRUE(click(elsewhere));  // in no window at all
  EXPECT_EQ(activated, 1);
  EXPECT_FALSE(click(label));

  send_.set_sensitive(false);
  // The return value is left unchecked; what matters is that clicks_ stays at 0.
  click(send_);  // a real click that the insensitive button ignores
  EXPECT_EQ(clicks_, 0);
}

TEST_F(UiSupportTest, WheelScrollsAScrolledWindow) {
  Gtk::ScrolledWindow scrolled;
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
  // These labels are not managed, so the vector owns them and must keep them alive while the
  // column shows them.
  std::vector<std::unique_ptr<Gtk::Label>> lines;
  for (int i = 0; i < 200; ++i) {
    lines.push_back(std::make_unique<Gtk::Label>("dòng " + std::to_string(i)));
    column.pack_start(*lines.back(), Gtk::PACK_SHRINK);
  }
  scrolled.add(column);
  scrolled.set_size_request(200, 150);
  box_.pack_start(scrolled, Gtk::PACK_SHRINK);
  box_.show_all();
  // The adjustment has its range only after layout; before that there would be nothing to scroll
  // through.
  waitForIdle();
  const auto adjustment = scrolled.get_vadjustment();
  ASSERT_EQ(adjustment->get_value(), 0);
  ASSERT_TRUE(scrollWheel(scrolled, 3));
  const double down = adjustment->get_value();
  EXPECT_GT(down, 0);
  ASSERT_TRUE(scrollWheel(scrolled, -1));
  EXPECT_LT(adjustment->get_value(), down);
  box_.remove(scrolled);
}

TEST_F(UiSupportTest, TypesTextAndKeysIntoAnEntry) {
  // "à" has no key on the test keyboard map and goes in through the editable instead.
  ASSERT_TRUE(typeText(entry_, "Xin chào 123"));
  EXPECT_EQ(entry_.get_text(), "Xin chào 123");
  EXPECT_TRUE(entry_.has_focus());

  ASSERT_TRUE(pressKey(entry_, GDK_KEY_BackSpace));
  EXPECT_EQ(entry_.get_text(), "Xin chào 12");

  // With everything selected, the next text replaces the content; otherwise the entry would end as
  // "Xin chào 12Mới".
  ASSERT_TRUE(pressKey(entry_, GDK_KEY_a, GDK_CONTROL_MASK));  // select all
  ASSERT_TRUE(typeText(entry_, "Mới"));
  EXPECT_EQ(entry_.get_text(), "Mới");
}

TEST_F(UiSupportTest, ScreenshotsHaveTheWindowsOrWidgetsSize) {
  const std::string dir = screenshotDir() + "/ui_test_support/nested";
  // Removes the parent of dir too, so saveScreenshot has to create both missing levels itself, and
  // no image of an earlier run can satisfy the checks.
  std::filesystem::remove_all(screenshotDir() + "/ui_test_support");
  struct Case {
    const char* name;
    Gtk::Widget* widget;
  };
  const Case cases[] = {{"window", &window()}, {"button", &send_}};
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name + ".png";
    ASSERT_TRUE(saveScreenshot(*c.widget, path)) << path;
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), &error);
    ASSERT_NE(image, nullptr) << (error != nullptr ? error->message : path);
    EXPECT_EQ(gdk_pixbuf_get_width(image), c.widget->get_allocated_width()) << c.name;
    EXPECT_EQ(gdk_pixbuf_get_height(image), c.widget->get_allocated_height()) << c.name;
    g_object_unref(image);
  }
  EXPECT_EQ(window().get_allocated_width(), 480);
  EXPECT_TRUE(std::filesystem::exists(screenshot("ui_test_support_window")));
}

// A tooltip window is mapped at once and painted only on a later turn: until then the screen holds
// black where it stands.
TEST_F(UiSupportTest, WaitingForTooltipsLetsOneJustMappedBeDrawnFirst) {
  Gtk::Window tip(Gtk::WINDOW_POPUP);
  tip.set_type_hint(Gdk::WINDOW_TYPE_HINT_TOOLTIP);
  tip.set_default_size(80, 40);
  tip.move(20, 20);
  Gtk::DrawingArea fill;
  fill.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(0.8, 0.2, 0);
    cr->paint();
    return true;
  });
  tip.add(fill);
  tip.show_all();
  ASSERT_TRUE(tip.get_mapped());
  ASSERT_TRUE(waitForTooltipsDrawn());
  // The point is the middle of the 80x40 window. The fill colour converts as 0.8 * 255 = 204 =
  // 0xCC and 0.2 * 255 = 51 = 0x33.
  EXPECT_EQ(pixelAt(tip, 40, 20), (std::array<int, 3>{0xCC, 0x33, 0x00}));
  // With none on screen there is nothing to wait for.
  tip.hide();
  EXPECT_TRUE(waitForTooltipsDrawn(100));
}

// A picture of an area past the screen's edge would be black there; it is refused instead.
TEST_F(UiSupportTest, AScreenshotOfAnAreaPastTheScreenEdgeIsRefused) {
  GdkWindow* root = gdk_get_default_root_window();
  const int screenWidth = gdk_window_get_width(root);
  // Only 100 pixels stay on the screen: at a width of 1920 the window starts at 1820 and its 480
  // pixels run to 2300, 380 too far.
  window().move(screenWidth - 100, 0);
  // A move is only a request to the X server, so the test polls until the window's origin has
  // really changed.
  ASSERT_TRUE(waitUntil([&] {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window().gobj())), &x, &y);
    return x == screenWidth - 100;
  }));
  // EXPECT_NONFATAL_FAILURE runs its statement where locals and members of the test are out of
  // reach, hence the statics. Both are assigned anew on each run, because the window belongs to
  // the current fixture.
  static std::string path;
  path = screenshotDir() + "/ui_test_support/past-the-edge.png";
  std::filesystem::remove(path);
  static Gtk::Window* shown = nullptr;
  shown = &window();
  // The macro wants exactly one failure, containing this text. It must come from saveScreenshot
  // itself, while the inner EXPECT_FALSE passes; a return of true would add a second failure.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(saveScreenshot(*shown, path)), "does not fit");
  EXPECT_FALSE(std::filesystem::exists(path));
}

class TallWindowTest : public UiTest {
 protected:
  // As tall as the tallest window a test of the client captures.
  TallWindowTest() : UiTest(900, 1400) {}
};

TEST_F(TallWindowTest, ATallWindowIsCapturedWholeAndPaintedToItsBottom) {
  Gtk::Label label("Cuối trang");
  label.set_valign(Gtk::ALIGN_END);
  show(label);
  const std::string path = screenshot("ui_test_support_tall_window");
  GError* error = nullptr;
  GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), &error);
  ASSERT_NE(image, nullptr) << (error != nullptr ? error->message : path);
  EXPECT_EQ(gdk_pixbuf_get_height(image), 1400);
  // The window's background is light; an area the screen does not hold reads back black.
  const guchar* bottom = gdk_pixbuf_get_pixels(image) + (gdk_pixbuf_get_height(image) - 1) * gdk_pixbuf_get_rowstride(image);
  // Sums red, green and blue of the first pixel in the last row. Black gives 0 and white 765, and
  // the limit of 384 asks for an average above 128. The row is reached through the rowstride
  // because rows may be padded.
  EXPECT_GT(bottom[0] + bottom[1] + bottom[2], 3 * 128);
  g_object_unref(image);
}

TEST_F(UiSupportTest, WaitUntilGivesUpAfterItsTimeout) {
  EXPECT_FALSE(waitUntil([] { return false; }, 50));
  int polls = 0;
  // The condition turns true on its third call, so this passes only if waitUntil evaluates it
  // repeatedly.
  EXPECT_TRUE(waitUntil([&] { return ++polls >= 3; }, 5000));
}

// A managed widget taken out with Container::remove stays alive; a destroyed one is finalized.
TEST_F(UiSupportTest, AProbeTellsADestroyedWidgetFromARemovedOne) {
  auto* removed = Gtk::make_managed<Gtk::Label>("bỏ ra");
  auto* destroyed = Gtk::make_managed<Gtk::Label>("huỷ");
  box_.pack_start(*removed, Gtk::PACK_SHRINK);
  box_.pack_start(*destroyed, Gtk::PACK_SHRINK);
  box_.show_all();
  waitForIdle();
  // Both probes must be attached while their widgets are still alive.
  FinalizeProbe removedProbe(*removed);
  FinalizeProbe destroyedProbe(*destroyed);
  box_.remove(*removed);
  gtk_widget_destroy(GTK_WIDGET(destroyed->gobj()));
  EXPECT_TRUE(waitUntil([&] { return destroyedProbe.finalized(); }));
  EXPECT_FALSE(removedProbe.finalized());
  // Once out of the box the label has no container to free it, so the test deletes it. This must
  // follow the check above, which needs it alive; finalization is then immediate and needs no
  // wait.
  delete removed;
  EXPECT_TRUE(removedProbe.finalized());
}

}  // namespace
}  // namespace qv::test
