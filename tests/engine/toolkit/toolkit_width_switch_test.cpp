/*
 * Tests a container that picks one of several layouts by the width it is given. Each layout is a
 * builder function; the one given at construction serves the narrowest widths, and from adds
 * others with the width at which they start. A new width changes the case later, from the main
 * loop, so the tests resize the window and then poll or drain before they look at the child.
 * Builders made by layout share a counter and an entry kept under one key, which show when a
 * layout is built and that the entry moves along with its text.
 */
#include "engine/toolkit/toolkit_width_switch.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "toolkit_test_gtk.h"

namespace qv {
namespace {

// A layout in three cases, each a box with its name and the shared composer entry.
WidthSwitch::Builder layout(const std::string& name, int* builds) {
  return [name, builds](WidthSwitch& s) {
    ++*builds;
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    auto* label = Gtk::make_managed<Gtk::Label>(name);
    label->set_name("case");
    box->add(*label);
    box->add(s.keep<Gtk::Entry>("composer"));
    return box;
  };
}

std::string shownName(WidthSwitch& s) {
  auto* box = dynamic_cast<Gtk::Box*>(s.get_child());
  return box ? dynamic_cast<Gtk::Label*>(box->get_children().front())->get_text() : "";
}

Gtk::Entry* composer(WidthSwitch& s) {
  auto* box = dynamic_cast<Gtk::Box*>(s.get_child());
  return box ? dynamic_cast<Gtk::Entry*>(box->get_children().back()) : nullptr;
}

class WidthSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
  int builds = 0;
};

TEST_F(WidthSwitchTest, ThresholdsChooseTheCase) {
  WidthSwitch s(layout("hẹp", &builds));
  // The higher threshold is given first, yet cases are numbered by width: 500 starts case 1 and
  // 900 case 2. A threshold belongs to the case it starts, so 499 is still 0.
  s.from(900, layout("rộng", &builds)).from(500, layout("vừa", &builds));
  const std::pair<int, int> cases[] = {{0, 0}, {499, 0}, {500, 1}, {899, 1}, {900, 2}, {5000, 2}};
  for (auto [width, expected] : cases) EXPECT_EQ(s.caseFor(width), expected) << width;
}

TEST_F(WidthSwitchTest, SwapsOnIdleNotInsideSizeAllocate) {
  Gtk::Window window;
  WidthSwitch s(layout("hẹp", &builds));
  s.from(500, layout("vừa", &builds));
  window.add(s);
  window.set_default_size(300, 100);
  test::showAndSettle(window);
  ASSERT_EQ(s.shownCase(), 0);

  // What the switch shows while GTK hands it the new width, and once the loop has run.
  std::vector<int> shownDuringAllocate;
  s.signal_size_allocate().connect(
      [&](Gtk::Allocation& allocation) {
        // Widths below 500 are left out, so the first entry is from the allocation that crossed
        // the threshold.
        if (allocation.get_width() >= 500) shownDuringAllocate.push_back(s.shownCase());
      },
      false);
  window.resize(700, 100);
  ASSERT_TRUE(test::pollUntil([&] { return s.shownCase() == 1; }));
  ASSERT_FALSE(shownDuringAllocate.empty());
  EXPECT_EQ(shownDuringAllocate.front(), 0) << "no swap inside size-allocate";
  EXPECT_EQ(shownName(s), "vừa");
}

TEST_F(WidthSwitchTest, WindowWidthPicksTheLayoutAndKeepsSharedWidgets) {
  Gtk::Window window;
  WidthSwitch s(layout("hẹp", &builds));
  s.from(500, layout("vừa", &builds)).from(900, layout("rộng", &builds));
  window.add(s);
  window.set_default_size(400, 200);
  test::showAndSettle(window);
  ASSERT_EQ(shownName(s), "hẹp");
  Gtk::Entry* entry = composer(s);
  ASSERT_NE(entry, nullptr);
  entry->set_text("tin nhắn dở");

  struct Step {
    int width;
    const char* shown;
    int builds;
    bool sameSubtree;
  };
  // The first layout was build 1. From 1000 to 950 the case stays the same, so neither count nor
  // subtree changes; going back to 420 builds "hẹp" anew, as build 4, since layouts that were left
  // are not kept.
  const Step steps[] = {
      {650, "vừa", 2, false}, {1000, "rộng", 3, false}, {950, "rộng", 3, true}, {420, "hẹp", 4, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.width);
    Gtk::Widget* before = s.get_child();
    window.resize(step.width, 200);
    ASSERT_TRUE(test::pollUntil([&] { return s.get_allocated_width() == step.width; }));
    test::drainContext();
    EXPECT_EQ(shownName(s), step.shown);
    EXPECT_EQ(builds, step.builds);
    EXPECT_EQ(s.get_child() == before, step.sameSubtree);
    EXPECT_EQ(composer(s), entry);
    EXPECT_EQ(entry->get_text(), "tin nhắn dở");
  }
}

TEST_F(WidthSwitchTest, AsksForItsSetMinimumNotTheChosenLayouts) {
  Gtk::Window window;
  auto wide = [](WidthSwitch&) {
    auto* label = Gtk::make_managed<Gtk::Label>("rộng");
    label->set_size_request(800, -1);
    return label;
  };
  WidthSwitch s([](WidthSwitch&) { return Gtk::make_managed<Gtk::Label>("hẹp"); });
  s.from(700, wide);
  // The wide layout's label asks for 800 px; were that passed on as the minimum, the window could
  // not shrink to 400 and the narrow case would not be reached.
  s.setMinimumWidth(320);
  window.add(s);
  window.set_default_size(900, 200);
  test::showAndSettle(window);
  test::pollUntil([&] { return s.shownCase() == 1; });
  int minimum = 0;
  int natural = 0;
  s.get_preferred_width(minimum, natural);
  EXPECT_EQ(minimum, 320);
  EXPECT_GE(natural, 800);
  window.resize(400, 200);
  ASSERT_TRUE(test::pollUntil([&] { return s.shownCase() == 0; }));
  EXPECT_EQ(s.get_allocated_width(), 400);
}

}  // namespace
}  // namespace qv
