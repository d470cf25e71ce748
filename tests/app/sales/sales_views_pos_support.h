// The sales screens in a real window over a real account: the scripted server, the encrypted
// database with a catalogue written into it, the time on a manual clock, and the connection state
// the test sets.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::sales::test {

using server::test::SharedManualClock;
using shell::test::kWaitGuardSeconds;

// What the connection state reads in these tests; none until the test says.
inline const StateHolder<std::optional<bool>> testOnlineProvider{"testOnlineProvider", std::nullopt};

inline Json twoStoresSummary() {
  return Json{{"default_store_id", "store-1"},
              {"pos_stores", Json::array({{{"id", "store-1"}, {"name", "Cửa hàng Quận 1"}}})},
              {"warehouses", Json::array({{{"id", 7}, {"name", "Kho tổng"}}})}};
}

class SalesWindowTest : public qv::test::UiTest {
 protected:
  SalesWindowTest(int width, int height) : qv::test::UiTest(width, height) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }

  void SetUp() override {
    qv::test::UiTest::SetUp();
    ui::installAppTheme(ui::Brightness::light);
  }
  void TearDown() override {
    // Dialogs over the window go before the scope they read.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top != &window() && top->get_modal()) delete top;
    }
    qv::test::UiTest::TearDown();
  }

  void open(Json summary = twoStoresSummary()) {
    ASSERT_TRUE(fixture_.openSession({
        override(salesSummaryProvider, std::optional<Json>(std::move(summary))),
        overrideWith(session::serverConnectedProvider, [](Ref& ref) { return ref.watch(testOnlineProvider); }),
    }));
  }
  Scope& scope() { return *fixture_.scope; }

  // The store's catalogue, written as a sync would.
  void writeCatalog(const std::string& storeId, std::vector<Json> products) {
    std::optional<std::string> error;
    scope().read(salesLocalStoreProvider)->replaceCatalog(storeId, std::move(products), [&](std::string e) { error = e; });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    ASSERT_EQ(*error, "");
  }

  // Shows view under a message host, in the account's scope, the window width px wide.
  template <class V>
  V& showAt(int width) {
    window().resize(width, window().get_allocated_height());
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* view = Gtk::make_managed<V>();
    view->setScope(fixture_.scope.get());
    host->add(*view);
    show(*host);
    EXPECT_TRUE(sizeTo(*view, width));
    return *view;
  }
  // Resizes the window and waits until view has the width.
  bool sizeTo(Gtk::Widget& view, int width) {
    window().resize(width, window().get_allocated_height());
    const bool sized = waitFor([&] { return view.get_allocated_width() == width; });
    settle();
    return sized;
  }
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  bool waitFor(const std::function<bool()>& condition) {
    return qv::test::waitUntil(
        [&] {
          // What is due now runs (a queue's start on the next turn, for one).
          clock_.advance(0);
          View::rebuildDirtyViews();
          return condition();
        },
        kWaitGuardSeconds * 1000);
  }
  bool shows(const std::string& text) { return qv::test::findByText(&window(), text) != nullptr; }

  SharedManualClock clock_;
  ScopedClock scoped_{clock_};
  shell::test::ShellFixture fixture_;
};

}  // namespace qv::sales::test
