// Which points of the screen fall on what the user sees of a widget, in real windows: clipped by
// a scrolled window, covered by a popover, a dialog or a pop-up, and not hidden by a drag's copy.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <utility>

#include "engine/toolkit/toolkit_visible_point.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

using Point = std::pair<int, int>;

// The root point of (x, y) of widget.
Point rootOf(Gtk::Widget& widget, int x, int y) {
  // The widget must be in a shown window, since the top-level has no GDK window before it is
  // realized. The translation does not clip, so a point scrolled out of view also gets a root
  // position: with the strip at its start, x 100 of the third day lies 2 * 200 + 100 = 500 px into
  // the row.
  Gtk::Widget* top = widget.get_toplevel();
  int inTopX = 0, inTopY = 0, originX = 0, originY = 0;
  widget.translate_coordinates(*top, x, y, inTopX, inTopY);
  top->get_window()->get_origin(originX, originY);
  return {originX + inTopX, originY + inTopY};
}

Point centreOf(Gtk::Window& window) {
  int x = 0, y = 0;
  window.get_window()->get_origin(x, y);
  return {x + window.get_allocated_width() / 2, y + window.get_allocated_height() / 2};
}

bool shown(Gtk::Widget& widget, Point point) { return rootPointShownOn(widget, point.first, point.second); }

// The window's area with three 200 px days in a 150 px strip that scrolls sideways, and a side
// panel to its right.
class VisiblePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::initGtk();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    for (Gtk::DrawingArea*& day : days_) {
      day = Gtk::make_managed<Gtk::DrawingArea>();
      day->set_size_request(200, 240);
      strip->pack_start(*day, false, false);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // With a horizontal scrollbar the strip's 600 px of content may be wider than the scroller,
    // which keeps to 150; without vertical scrolling the window has to be tall enough for the
    // days' 240 px.
    scroller->set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_NEVER);
    scroller->set_size_request(150, -1);
    scroller->add(*strip);
    row->pack_start(*scroller, false, false);
    panel_ = Gtk::make_managed<Gtk::Label>("Chưa xếp lịch");
    panel_->set_size_request(150, -1);
    row->pack_start(*panel_, false, false);
    window_ = std::make_unique<Gtk::Window>();
    window_->add(*row);
    window_->move(0, 0);
    test::showAndSettle(*window_);
  }
  void TearDown() override {
    // The days and the panel are managed children and go with the window, so their pointers must
    // not be used after this; draining lets the work left by the destruction run before the next
    // test.
    window_.reset();
    test::drainContext();
  }

  // A window of its own placed with its centre on point.
  void placeOver(Gtk::Window& other, Point point) {
    other.set_default_size(80, 60);
    // Half of 80 by 60, so a window of that size is centred on the point: for (75, 120) its corner
    // goes to (35, 90).
    other.move(point.first - 40, point.second - 30);
    test::showAndSettle(other);
  }

  std::unique_ptr<Gtk::Window> window_;  // made once GTK is up
  Gtk::DrawingArea* days_[3] = {};
  Gtk::Label* panel_ = nullptr;
};

TEST_F(VisiblePointTest, OnlyThePartInsideTheScrolledStripIsShown) {
  // Positions along the row, with 0 to 150 in sight and the panel from 150 to 300: 75 is in sight,
  // 175 and 200 + 50 = 250 fall on the panel, and 400 + 100 = 500 is past both.
  struct Case {
    const char* where;
    int day, x, y;
    bool shown;
  } cases[] = {
      {"the first day in sight", 0, 75, 120, true},
      {"the first day past the strip's edge, under the panel", 0, 175, 120, false},
      {"the second day, under the panel", 1, 50, 120, false},
      {"the third day, past the window's edge", 2, 100, 120, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(*days_[c.day], rootOf(*days_[c.day], c.x, c.y)), c.shown) << c.where;
  }
  EXPECT_TRUE(shown(*panel_, rootOf(*days_[0], 175, 120))) << "the panel itself is what is seen there";
}

TEST_F(VisiblePointTest, APopoverADialogOrAPopUpOverTheDayHidesItButADragsCopyDoesNot) {
  Gtk::DrawingArea& day = *days_[0];
  const Point middle = rootOf(day, 75, 120);
  ASSERT_TRUE(shown(day, middle));

  // A popover pointing at the day's top opens over its middle.
  Gtk::Popover popover(day);
  popover.add(*Gtk::make_managed<Gtk::Label>("Mục một\nMục hai\nMục ba"));
  // In the day's own coordinates and as wide as the part in sight, so the popover points at x 75.
  Gdk::Rectangle top(0, 0, 150, 10);
  popover.set_pointing_to(top);
  popover.set_position(Gtk::POS_BOTTOM);
  popover.set_transitions_enabled(false);
  popover.show_all();
  popover.popup();
  ASSERT_TRUE(test::pollUntil([&] { return popover.get_mapped() && popover.get_allocated_height() > 1; }));
  test::drainContext();
  int left = 0, upper = 0;
  ASSERT_TRUE(popover.translate_coordinates(day, popover.get_allocated_width() / 2,
                                            popover.get_allocated_height() / 2, left, upper));
  // Checks the popover's centre against the part of the day in sight; outside it the point would
  // count as not shown for another reason than the popover.
  ASSERT_TRUE(left >= 0 && upper >= 0 && left < 150 && upper < day.get_allocated_height()) << "the popover lies over the day";
  const Point underPopover = rootOf(day, left, upper);
  EXPECT_FALSE(shown(day, underPopover));
  EXPECT_TRUE(shown(day, rootOf(day, 75, 200))) << "the day below the popover is still seen";
  popover.popdown();
  ASSERT_TRUE(test::pollUntil([&] { return !popover.get_mapped(); }));
  test::drainContext();
  EXPECT_TRUE(shown(day, underPopover)) << "once the popover is closed";

  struct Case {
    const char* what;
    // A function, so each window is made only in its own turn and none stands over the day during
    // another case.
    std::function<std::unique_ptr<Gtk::Window>()> make;
    bool hides;
  } cases[] = {
      {"a dialog opened over the window",
       [&] {
         auto dialog = std::make_unique<Gtk::Window>();
         dialog->set_transient_for(*window_);
         return dialog;
       },
       true},
      {"a modal window", [] {
         auto modal = std::make_unique<Gtk::Window>();
         modal->set_modal(true);
         return modal;
       },
       true},
      {"a pop-up", [] { return std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP); }, true},
      {"the copy a drag moves with the pointer",
       [&] {
         auto copy = std::make_unique<Gtk::Window>(Gtk::WINDOW_POPUP);
         // The hint and the transient parent are what set this pop-up apart from the one before,
         // and the expected answer is the opposite.
         copy->set_type_hint(Gdk::WINDOW_TYPE_HINT_DND);
         copy->set_transient_for(*window_);
         return copy;
       },
       false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Gtk::Window> other = c.make();
    placeOver(*other, middle);
    // Placement is up to the window system, so the test first makes sure that the window really
    // covers the point.
    ASSERT_EQ(centreOf(*other), middle) << c.what;
    EXPECT_EQ(shown(day, middle), !c.hides) << c.what;
    other->hide();
    test::drainContext();
    EXPECT_TRUE(shown(day, middle)) << c.what << ", hidden again";
  }
}

}  // namespace
}  // namespace qv
