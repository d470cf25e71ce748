// The shell's parts in a real window over a real account session: a manual clock for the
// animations, the app's fonts and theme, and helpers to size the window and find widgets by type.
#pragma once

#include <glibmm/main.h>
#include <gtkmm/container.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/shell_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::shell::test {

// Every mapped widget of type W at or below root, internal children included, depth first.
template <class W>
std::vector<W*> mappedOfType(Gtk::Widget& root) {
  std::vector<W*> found;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    if (!widget.get_mapped()) return;
    if (auto* typed = dynamic_cast<W*>(&widget)) found.push_back(typed);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      container->forall([&](Gtk::Widget& child) { walk(child); });
    }
  };
  walk(root);
  return found;
}

class ShellUiTest : public ThemedWindowTest {
 protected:
  ShellUiTest() : ThemedWindowTest(1320, 840) {}

  void SetUp() override {
    ThemedWindowTest::SetUp();
    ASSERT_TRUE(fixture_.openSession());
    fixture_.storeConversations({"c1", "c2", "c3"});
    fixture_.waitForListed({"c1", "c2", "c3"});
  }

  Scope& scope() { return *fixture_.scope; }

  // Shows view (a new managed View) in the window, reading the account scope.
  template <class V>
  V& showView(V* view) {
    view->setScope(&scope());
    show(*view);
    settle();
    return *view;
  }

  // Shows view (a new managed View) inside a message-bar host, so its notices have a place, and
  // lets the server's answers to its first loads arrive. The host, or the view's first ancestor.
  template <class V>
  ui::MessageBarHost& showInHost(V* view) {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    view->setScope(&scope());
    host->add(*view);
    show(*host);
    settleLoads();
    return *host;
  }

  // Lets the answers arrive to loads that start more loads, up to three rounds deep.
  void settleLoads() {
    for (int i = 0; i < 3; ++i) {
      settle();
      finishLoads(fixture_);
    }
    settle();
  }

  // Lets the loads finish until done holds, for at most guardMs (a timer keeps the loop turning).
  bool waitForLoads(const std::function<bool()>& done, int guardMs = 15000) {
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil(
        [&] {
          settleLoads();
          return done();
        },
        guardMs);
    tick.disconnect();
    return ok;
  }
  // A widget showing text in any mapped window of the application.
  Gtk::Widget* shownText(const std::string& text) {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (!top->get_mapped()) continue;
      if (Gtk::Widget* found = qv::test::findByText(top, text)) return found;
    }
    return nullptr;
  }

  // Runs idle work and pending rebuilds until nothing is left.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      View::rebuildDirtyViews();
      qv::test::waitForIdle();
    }
  }

  // Moves the manual clock on in small steps, so animations run through their frames.
  void advance(int ms) {
    for (int passed = 0; passed < ms; passed += 10) {
      clock_.advance(10);
      qv::test::drainContext();
    }
    settle();
  }

  // Resizes the window's content area to width x height and waits until it is laid out.
  void sizeTo(int width, int height = 760) {
    window().resize(width, height);
    EXPECT_TRUE(qv::test::waitUntil([&] { return window().get_allocated_width() == width; }))
        << "window stayed " << window().get_allocated_width() << " px wide instead of " << width;
    settle();
    advance(400);
  }

  // Waits until the database worker has answered everything asked so far (it answers in order).
  std::optional<std::string> storedSetting(const std::string& key) {
    std::optional<std::optional<std::string>> value;
    fixture_.database().settingsDao().read(key, [&](db::DbOutcome<store::OptText> outcome) {
      value = outcome.ok() ? outcome.value() : std::nullopt;
    });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return value.has_value(); }, nullptr, kWaitGuardSeconds));
    return value.value_or(std::nullopt);
  }
  void storeSetting(const std::string& key, const std::string& value) {
    bool done = false;
    fixture_.database().settingsDao().write(key, value, [&](db::DbOutcome<store::Count>) { done = true; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  }

  // The widget's left edge and width in window coordinates.
  std::pair<int, int> span(Gtk::Widget& widget) {
    int x = 0;
    int y = 0;
    widget.translate_coordinates(window(), 0, 0, x, y);
    return {x, widget.get_allocated_width()};
  }

  server::test::SharedManualClock clock_;
  ScopedClock scopedClock_{clock_};
  ShellFixture fixture_;
};

}  // namespace qv::shell::test
