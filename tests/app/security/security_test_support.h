// Shared pieces of the security UI tests: a manual clock set to a chosen local hour, an
// application state in a temporary folder, and waiting for PIN checks (hashed on a worker).
#pragma once

#include <glib.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/core_state/core_state_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::security::test {

using qv::core::test::loadFrom;
using qv::core::test::TempFolder;
using qv::core::test::readJson;

// Epoch milliseconds of today at hour:00 local time.
inline std::int64_t todayAt(int hour) {
  GDateTime* now = g_date_time_new_now_local();
  GDateTime* at = g_date_time_new_local(g_date_time_get_year(now), g_date_time_get_month(now),
                                        g_date_time_get_day_of_month(now), hour, 0, 0);
  const std::int64_t ms = g_date_time_to_unix(at) * 1000;
  g_date_time_unref(at);
  g_date_time_unref(now);
  return ms;
}

inline core::StoredSession account(const std::string& baseUrl = "https://chat.example.com/",
                                   const std::string& userId = "u1") {
  core::StoredSession s = core::test::account(baseUrl, userId);
  s.name = "Nguyễn Thu Hà";
  return s;
}

// Waits (real time, as a guard only) for an operation that takes an AppState::Done.
inline void awaitDone(const std::function<void(core::AppState::Done)>& operation) {
  EXPECT_EQ(core::test::await(operation), "");
}

// A toplevel window other than the fixture's whose accessible name is name, or null.
inline Gtk::Window* findWindow(const std::string& name) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->get_visible() && qv::accessibleName(*window) == name) return window;
  }
  return nullptr;
}

// The buttons under root that assistive technology would announce by an icon glyph (or by
// nothing) instead of their text: "<name>" for each.
inline std::vector<std::string> buttonsWithoutTextNames(Gtk::Widget& root) {
  std::vector<std::string> bad;
  for (Gtk::Widget* button : qv::test::findAllByRole(&root, ATK_ROLE_PUSH_BUTTON)) {
    const std::string name = qv::test::accessibleName(*button);
    bool glyph = name.empty();
    for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) {
      const gunichar c = g_utf8_get_char(p);
      // The icon font's code points lie in the private use areas.
      if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) glyph = true;
    }
    if (glyph) bad.push_back("<" + name + ">");
  }
  return bad;
}

// Fonts and the light theme, and a manual clock at 10:00 local time (a daytime slot).
class SecurityUiTest : public qv::test::UiTest {
 protected:
  explicit SecurityUiTest(int width = 900, int height = 760) : qv::test::UiTest(width, height) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  void SetUp() override {
    qv::test::UiTest::SetUp();
    state_ = loadFrom(folder_);
  }
  // Finishes running animations (they run on the manual clock).
  void settle() {
    clock_.advance(600);
    qv::test::waitForIdle();
  }

  ManualClock clock_{todayAt(10)};
  ScopedClock scoped_{clock_};
  TempFolder temp_{"state"};
  std::string folder_ = temp_.path();
  std::shared_ptr<core::AppState> state_;
  core::StoredSession an_ = account();
};

}  // namespace qv::security::test
