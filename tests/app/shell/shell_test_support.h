// One signed-in account for the shell's tests: a real session (folders, encrypted database, sync
// worker) against the scripted server, and an account scope under a root scope with the values
// the root supplies. Test-made account actions record what screens asked for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_holders.h"
#include "app/store/store_database.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/store/store_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::shell::test {

// What the fixture's root supplies as the application state file; a test may replace it.
inline const StateHolder<std::shared_ptr<core::AppState>> testAppStateProvider{"testAppStateProvider", nullptr};

using server::test::kWaitGuardSeconds;

// What the account actions were asked to do.
struct ActionLog {
  int lockNow = 0;
  int addAccount = 0;
  std::vector<std::string> switchedTo;  // user ids
  std::vector<bool> logouts;            // wipe flags
};

class ShellFixture {
 public:
  explicit ShellFixture(qv::test::TestServer::Options serverOptions = {}) : server(serverOptions) {
    account.baseUrl = server.baseUrl();
    account.userId = "1";
    account.name = "Người dùng thử";
    account.email = "demo@example.com";
    account.accessToken = "acc-1";
    account.refreshToken = "ref-1";
    account.accessExpiresAt = clock().nowMillis() + 3'600'000;
    account.sessionId = "sess-1";
    core::AppState::load((dir.path() / "support").string(), [&](std::shared_ptr<core::AppState> s) { appState = s; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return appState != nullptr; }, nullptr, kWaitGuardSeconds));
    root.set(testAppStateProvider, appState);
  }
  ~ShellFixture() { closeSession(); }
  ShellFixture(const ShellFixture&) = delete;
  ShellFixture& operator=(const ShellFixture&) = delete;

  // Opens the account and builds its scope; false (with a test failure) when opening failed.
  // extra overrides go into the account scope too (a test's own connection flag, for example).
  bool openSession(std::vector<HolderOverride> extra = {}) {
    std::optional<std::string> error;
    session::AccountSession::open(
        account, session::OpenOptions{dir.path() / "support", dir.path() / "cache"},
        [&](std::unique_ptr<session::AccountSession> opened, std::string failure) {
          session = std::move(opened);
          error = std::move(failure);
        });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(error.value_or("not answered"), "");
    if (!session) return false;
    auto actions = std::make_shared<session::AccountActions>();
    actions->lockNow = [this] { ++log.lockNow; };
    actions->listAccounts = [this] { return appState->accounts(); };
    actions->switchTo = [this](const core::StoredSession& who) { log.switchedTo.push_back(who.userId); };
    actions->addAccount = [this] { ++log.addAccount; };
    actions->logout = [this](bool wipe) { log.logouts.push_back(wipe); };
    std::vector<HolderOverride> overrides = shellAccountLocals();
    overrides.push_back(override(session::sessionProvider, session.get()));
    overrides.push_back(override(session::accountActionsProvider, session::AccountActionsPtr(actions)));
    overrides.push_back(override(session::logoutProvider,
                                 session::LogoutAction(std::make_shared<std::function<void()>>(
                                     [this] { log.logouts.push_back(false); }))));
    // A test's own override of a holder replaces the account's.
    for (auto& entry : extra) {
      std::erase_if(overrides, [&](const HolderOverride& kept) { return &kept.holder() == &entry.holder(); });
      overrides.push_back(std::move(entry));
    }
    scope = std::make_unique<Scope>(root, std::move(overrides));
    return true;
  }

  // Disposes the scope first (nothing may read the session after it closes), then closes.
  void closeSession() {
    if (scope) scope->dispose();
    scope.reset();
    if (!session) return;
    bool done = false;
    session->close([&] { done = true; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
    session.reset();
  }

  store::ChatDatabase& database() { return session->database(); }
  server::WorkerHandle& worker() { return session->worker(); }

  // Runs the loop until every pending answer of the database worker has arrived.
  void settle() { qv::test::drainContext(); }

  // Stores direct conversations with these ids, the first with the newest last message, all
  // carrying labels (a JSON list or none).
  void storeConversations(const std::vector<std::string>& ids, std::optional<std::string> labels = std::nullopt) {
    std::int64_t lastMessageAt = 1'000'000;
    for (const std::string& id : ids) {
      std::optional<std::string> error;
      database().client().execute(
          "INSERT INTO conversations (id, type, last_msg_at, labels) VALUES (?, 0, ?, ?)",
          {id, lastMessageAt--, db::nullableText(labels)},
          [&](db::DbOutcome<db::DbChange> outcome) { error = outcome.ok() ? "" : outcome.error(); }, {"conversations"});
      ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
      ASSERT_EQ(*error, "");
    }
  }
  // Waits until the conversation list shows exactly these ids in this order.
  void waitForListed(const std::vector<std::string>& ids) {
    EXPECT_TRUE(qv::test::pumpUntil([&] { return chat::conversationIdsOf(scope->read(conversationListProvider)) == ids; },
                                    nullptr, kWaitGuardSeconds));
  }

  qv::test::TestServer server;
  qv::test::TempFolder dir{"qv-shell"};
  std::shared_ptr<core::AppState> appState;
  core::StoredSession account;
  std::shared_ptr<session::ThemeModeNotifier> themeMode =
      std::make_shared<session::ThemeModeNotifier>(core::ThemeMode::light);
  std::shared_ptr<session::WallpaperNotifier> wallpaper =
      std::make_shared<session::WallpaperNotifier>(core::ChatBackground{});
  Scope root{{override(session::themeModeProvider, themeMode), override(session::chatWallpaperProvider, wallpaper),
              overrideWith(core::authStoreProvider, [](Ref& ref) { return ref.watch(testAppStateProvider); })}};
  std::unique_ptr<session::AccountSession> session;
  std::unique_ptr<Scope> scope;
  ActionLog log;
};

}  // namespace qv::shell::test
