// Tooltips lie inside their window: GTK's own (set_tooltip_text) and the delayed ones, raised by
// the real pointer resting on a control at each edge of a window that leaves room on the screen
// around it, where GTK alone would let them reach past the window.
#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/overlay.h>

#include <string>

#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_tooltip_inside.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

std::string describe(const GdkRectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

TEST(TooltipPlacement, APopupIsMovedInsideItsBoundsAsLittleAsItCan) {
  const GdkRectangle bounds{100, 50, 800, 600};
  struct Case {
    const char* what;
    GdkRectangle wanted;
    int aboveY;
    GdkPoint placed;
  };
  const Case cases[] = {
      {"inside already", {300, 200, 200, 40}, 190, {300, 200}},
      {"past the right edge", {820, 200, 200, 40}, 190, {700, 200}},
      {"past the left edge", {60, 200, 200, 40}, 190, {100, 200}},
      {"past the bottom: above the pointer", {300, 630, 200, 40}, 610, {300, 570}},
      {"past the bottom, no room above either", {300, 630, 200, 40}, 70, {300, 610}},
      {"above the top", {300, 20, 200, 40}, 10, {300, 50}},
      {"past the bottom right corner", {850, 640, 200, 40}, 620, {700, 580}},
      {"wider than the bounds", {300, 200, 900, 40}, 190, {100, 200}},
  };
  for (const Case& c : cases) {
    const GdkPoint placed = placedInside(c.wanted, bounds, c.aboveY);
    EXPECT_EQ(placed.x, c.placed.x) << c.what;
    EXPECT_EQ(placed.y, c.placed.y) << c.what;
  }
}

constexpr int kWidth = 640;
constexpr int kHeight = 400;
// Wider than the control it belongs to, on one line.
const char kTip[] = "Thông tin hội thoại";

class TooltipInsideTest : public test::UiTest {
 protected:
  TooltipInsideTest() : UiTest(kWidth, kHeight) { keepTooltipsInsideTheirWindows(); }

  // The tooltip window shown now, of either kind, else none.
  static Gtk::Window* shownTooltip() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w->get_type_hint() == Gdk::WINDOW_TYPE_HINT_TOOLTIP && w->get_mapped()) return w;
    }
    return nullptr;
  }

  static GdkRectangle onScreen(Gtk::Window& window) {
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
    GdkRectangle r{0, 0, gdk_window_get_width(own), gdk_window_get_height(own)};
    gdk_window_get_origin(own, &r.x, &r.y);
    return r;
  }
};

// One case a process (PER_CASE): GTK's tooltip keeps its state from one tooltip to the next.
class TooltipAtAnEdge : public TooltipInsideTest {
 protected:
  void expectInside(Gtk::Align across, Gtk::Align down, bool delayed) {
    // The control lies over the page at its edge.
    auto* page = Gtk::make_managed<Gtk::Overlay>();
    auto* rest = Gtk::make_managed<Gtk::Button>("Không có gợi ý");
    page->add(*rest);
    auto* control = Gtk::make_managed<Gtk::Button>("i");
    control->set_halign(across);
    control->set_valign(down);
    if (delayed) {
      setDelayedTooltip(*control, kTip, 50);
    } else {
      control->set_tooltip_text(kTip);
    }
    page->add_overlay(*control);
    show(*page);
    // Into the window first, where no tooltip shows, then onto the control.
    ASSERT_TRUE(test::movePointer(*rest));
    ASSERT_TRUE(test::movePointer(*control));
    Gtk::Window* tip = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (tip = shownTooltip()) != nullptr; }));
    test::waitForIdle();
    const GdkRectangle placed = onScreen(*tip), home = onScreen(window());
    const std::string where = describe(placed) + " in " + describe(home);
    EXPECT_GE(placed.x, home.x) << where;
    EXPECT_GE(placed.y, home.y) << where;
    EXPECT_LE(placed.x + placed.width, home.x + home.width) << where;
    EXPECT_LE(placed.y + placed.height, home.y + home.height) << where;
    // Wider than the control: it had to move to fit.
    EXPECT_GT(placed.width, control->get_allocated_width());
  }
};

TEST_F(TooltipAtAnEdge, GtksAtTheRightEdge) { expectInside(Gtk::ALIGN_END, Gtk::ALIGN_START, false); }
TEST_F(TooltipAtAnEdge, GtksAtTheBottomRightCorner) { expectInside(Gtk::ALIGN_END, Gtk::ALIGN_END, false); }
TEST_F(TooltipAtAnEdge, GtksAtTheLeftEdge) { expectInside(Gtk::ALIGN_START, Gtk::ALIGN_CENTER, false); }
TEST_F(TooltipAtAnEdge, ADelayedOneAtTheRightEdge) { expectInside(Gtk::ALIGN_END, Gtk::ALIGN_START, true); }

}  // namespace
}  // namespace qv::ui
