// A real window with one account open for the inbox column, banner and account menu tests: the
// shell fixture (scripted server, encrypted database, sync worker) on a manual clock that starts
// at a chosen local time, the application fonts and theme, and SQL helpers for the account's
// tables.
#pragma once

#include <glib.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_stale_reads.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::shell::test {

// Epoch milliseconds of a local time.
inline std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

class ShellWindowTest : public ThemedWindowTest {
 protected:
  explicit ShellWindowTest(int width = 900, int height = 700) : ThemedWindowTest(width, height) {}

  void TearDown() override {
    // Windows a case opened over the shell (settings, dialogs) close with it, or they would hold
    // the next case's grabs and focus.
    closeWindowsOver(window());
    // Widgets go before the scope they read: destroyed, not just taken out, or a view left
    // unparented would be rebuilt later over the freed scope.
    if (Gtk::Widget* child = window().get_child()) gtk_widget_destroy(child->gobj());
    qv::test::waitForIdle();
    fixture_.reset();
    // The run's cached-read memory follows the last account seen, and every case opens the same
    // one: forget it, so the next case starts as a fresh run does.
    server::followAccount("");
    qv::test::UiTest::TearDown();
    scoped_.reset();
  }

  // The clock at a local time, then the account opened; extra overrides go into its scope.
  ShellFixture& open(std::int64_t startMillis = localMillis(2026, 3, 15, 10, 45),
                     std::vector<HolderOverride> extra = {}) {
    clock_ = std::make_unique<server::test::SharedManualClock>(startMillis);
    scoped_.emplace(*clock_);
    fixture_ = std::make_unique<ShellFixture>();
    EXPECT_TRUE(fixture_->openSession(std::move(extra)));
    return *fixture_;
  }
  ShellFixture& fixture() { return *fixture_; }

  // A state file of its own in which the open account is saved first and others after it
  // (with a PIN for the open one when asked); it becomes the fixture's state.
  void saveAccounts(const std::vector<core::StoredSession>& others, bool withPin = false) {
    ShellFixture& f = fixture();
    const std::filesystem::path folder = f.dir.path() / "menu-state";
    std::filesystem::create_directories(folder);
    nlohmann::ordered_json record;
    record["active"] = nullptr;
    record["accounts"] = nlohmann::ordered_json::array();
    record["accounts"].push_back(f.account.toJson());
    for (const core::StoredSession& other : others) record["accounts"].push_back(other.toJson());
    std::ofstream(folder / "accounts.json") << record.dump();
    // Names of their own in the keyring: no other test's accounts are read.
    core::SecureEntryNames names;
    g_autofree gchar* uuid = g_uuid_string_random();
    names.accounts = std::string("test.") + uuid + ".accounts";
    names.session = std::string("test.") + uuid + ".session";
    std::shared_ptr<core::AppState> state;
    core::AppState::load(folder.string(), [&](std::shared_ptr<core::AppState> s) { state = s; }, names);
    ASSERT_TRUE(waitFor([&] { return state != nullptr; }));
    bool loaded = false;
    state->loadAccounts([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    if (withPin) {
      bool pinned = false;
      state->setPin(f.account, "123456", [&](const std::string&) { pinned = true; });
      ASSERT_TRUE(waitFor([&] { return pinned && state->hasPin(f.account); }));
    }
    f.appState = state;
    f.root.set(testAppStateProvider, state);
  }

  // Puts view in the window with the account's scope and builds it now.
  template <class V>
  V& showView(V* view) {
    view->setScope(fixture_->scope.get());
    show(*view);
    settle();
    return *view;
  }
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Pumps until predicate holds (rebuilding views on the way).
  bool waitFor(const std::function<bool()>& predicate) {
    return qv::test::waitUntil(
        [&] {
          View::rebuildDirtyViews();
          return predicate();
        },
        kWaitGuardSeconds * 1000);
  }

  void sql(const std::string& text, db::DbArgs args = {}) {
    std::optional<std::string> error;
    fixture_->database().client().execute(text, std::move(args), [&](db::DbOutcome<db::DbChange> outcome) {
      error = outcome.ok() ? "" : outcome.error();
    });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    ASSERT_EQ(*error, "") << text;
  }
  // The rows of a query of the account database.
  db::DbRows rows(const std::string& text, db::DbArgs args = {}) {
    std::optional<db::DbRows> out;
    fixture_->database().client().query(text, std::move(args), [&](db::DbOutcome<db::DbRows> r) {
      out = r.ok() ? r.take() : db::DbRows{};
    });
    EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
    return out.value_or(db::DbRows{});
  }
  std::optional<std::string> settingValue(const std::string& key) {
    std::optional<std::optional<std::string>> value;
    fixture_->database().settingsDao().read(key, [&](db::DbOutcome<store::OptText> outcome) {
      value = outcome.ok() ? outcome.value() : std::nullopt;
    });
    EXPECT_TRUE(waitFor([&] { return value.has_value(); }));
    return value.value_or(std::nullopt);
  }

  std::unique_ptr<server::test::SharedManualClock> clock_;
  std::optional<ScopedClock> scoped_;
  std::unique_ptr<ShellFixture> fixture_;
};

}  // namespace qv::shell::test
