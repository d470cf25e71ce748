// The whole shell from the keyboard alone, hosted as the program hosts it (the root of the
// engine's view, whose keyboard pipeline sees every key first) over a real account, with real key
// events: Tab and Shift+Tab from the rail visit only controls that are shown and named, never the
// shortcut layer around the page, and the bindings still work wherever the focus went.
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/shell_main_shell.h"
#include "app/shell/shell_nav_rail.h"
#include "app/shell/shell_shortcuts.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::shell {
namespace {

using core::NavSection;
using test::mappedOfType;

// More presses than the shell has controls: a round that never comes back fails.
constexpr int kMostPresses = 200;

class MainShellKeyboardTest : public test::ShellUiTest {
 protected:
  void TearDown() override {
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
    test::ShellUiTest::TearDown();
  }
  void SetUp() override {
    test::ShellUiTest::SetUp();
    // The chat list's spinners (offline, syncing) would keep frames coming, so waiting for an
    // idle screen after each key would always run to its limit.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    engine_ = qv::test::hostEngineView(window(), QV_TEST_APP_LIBRARY);
    ASSERT_NE(engine_, nullptr);
    auto* shell = Gtk::make_managed<MainShell>();
    shell->setScope(&scope());
    qv_engine_set_root_widget(engine_, GTK_WIDGET(shell->gobj()));
    shell->show_all();
    settle();
    advance(400);
    ASSERT_GE(railButtons().size(), 2u);
  }

  // The rail's items as built now (the rail builds them again when the section changes).
  std::vector<ui::NavDestinationButton*> railButtons() {
    auto rails = mappedOfType<NavRail>(window());
    return rails.size() == 1 ? mappedOfType<ui::NavDestinationButton>(*rails.front())
                             : std::vector<ui::NavDestinationButton*>{};
  }

  Gtk::Widget* focused() { return window().get_focus(); }

  static std::string describe(Gtk::Widget* widget) {
    if (!widget) return "nothing";
    return "\"" + qv::test::accessibleName(*widget) + "\" (" + G_OBJECT_TYPE_NAME(widget->gobj()) + ", " +
           atk_role_get_name(qv::test::accessibleRole(*widget)) + ")";
  }

  // Presses the key where the focus is, as a person would.
  void press(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
    Gtk::Widget* focus = focused();
    ASSERT_NE(focus, nullptr) << "nothing holds the focus";
    ASSERT_TRUE(qv::test::pressKey(*focus, keyval, modifiers));
    settle();
  }

  // From the first rail item, presses the key until the focus is back on it; every stop on the
  // way must be a real control. Returns the stops in order.
  std::vector<Gtk::Widget*> roundFromTheRail(GdkModifierType modifiers) {
    Gtk::Widget* start = railButtons().front();
    start->grab_focus();
    settle();
    EXPECT_EQ(focused(), start) << describe(focused());
    std::vector<Gtk::Widget*> stops;
    for (int i = 0; i < kMostPresses; ++i) {
      press(GDK_KEY_Tab, modifiers);
      Gtk::Widget* focus = focused();
      if (focus == start) return stops;
      stops.push_back(focus);
      const std::string where = "press " + std::to_string(i + 1) + ": " + describe(focus);
      if (!focus || dynamic_cast<ShellShortcuts*>(focus) || !focus->get_mapped() ||
          focus->get_allocated_width() <= 1 || focus->get_allocated_height() <= 1 ||
          qv::test::accessibleName(*focus).empty()) {
        ADD_FAILURE() << where << " is not a shown, named control";
        return stops;
      }
    }
    ADD_FAILURE() << "the focus never came back to the first rail item";
    return stops;
  }

  QvEngine* engine_ = nullptr;
};

TEST_F(MainShellKeyboardTest, TabAndShiftTabGoRoundThroughRealControlsOnly) {
  const std::vector<Gtk::Widget*> forward = roundFromTheRail(GdkModifierType(0));
  ASSERT_FALSE(forward.empty());
  EXPECT_EQ(forward.front(), railButtons()[1]) << "Tab from the rail's first item: " << describe(forward.front());
  Gtk::Widget* rail = mappedOfType<NavRail>(window()).front();
  EXPECT_TRUE(std::any_of(forward.begin(), forward.end(), [&](Gtk::Widget* w) { return !w->is_ancestor(*rail); }))
      << "the round goes on past the rail into the section";
  const std::vector<Gtk::Widget*> backward = roundFromTheRail(GDK_SHIFT_MASK);
  EXPECT_EQ(std::vector<Gtk::Widget*>(backward.rbegin(), backward.rend()), forward)
      << "Shift+Tab goes the same way back";
}

TEST_F(MainShellKeyboardTest, TheBindingsWorkWhereverTabLeftTheFocus) {
  struct Case {
    int tabs;
    guint key;
    NavSection section;
  };
  const Case cases[] = {
      {0, GDK_KEY_5, NavSection::tasks},
      {1, GDK_KEY_6, NavSection::documents},
      {static_cast<int>(railButtons().size()) + 1, GDK_KEY_1, NavSection::chats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tabs) + " tabs");
    railButtons().front()->grab_focus();
    settle();
    for (int i = 0; i < c.tabs; ++i) press(GDK_KEY_Tab);
    Gtk::Widget* from = focused();
    press(c.key, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_EQ(scope().read(currentSectionProvider), c.section) << "from " << describe(from);
  }
}

}  // namespace
}  // namespace qv::shell
