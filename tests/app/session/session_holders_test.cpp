// What the account scopes derive from their open session: the chat actions and the local database
// figures, each from that scope's own account (two real sessions side by side against the
// scripted server), and the one-way catch-up request as the worker receives it.
#include "app/session/session_holders.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_account.h"
#include "app/session/session_chat_actions.h"
#include "app/store/store_database.h"
#include "app/store/store_stats.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/worker/platform_worker.h"
#include "tests/app/server/server_recording_worker.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/store/store_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::session {
namespace {

using server::test::kWaitGuardSeconds;
using server::test::SharedManualClock;
using qv::test::pumpUntil;

// One open account with its own scope under a shared root scope.
struct OpenAccount {
  std::unique_ptr<AccountSession> session;
  // Holds a bare pointer to the session through its provider override, so it has to go before the
  // session does. Declared second, it is also destroyed first.
  std::unique_ptr<Scope> scope;
};

// Opens real accounts against the scripted server and gives each a scope in which sessionProvider
// yields that account's session. The clock, server, folder and root scope are declared before the
// accounts and therefore outlive them.
class SessionHoldersTest : public ::testing::Test {
 protected:
  // Closes in the destructor body, while the server and folder members still exist. Each scope is
  // disposed before its session closes, since the scope's holders point into the session. Closing
  // is answered through a callback, so the loop has to be pumped until it arrives.
  ~SessionHoldersTest() override {
    for (OpenAccount& open : accounts) {
      if (open.scope) open.scope->dispose();
      if (!open.session) continue;
      bool closed = false;
      open.session->close([&] { closed = true; });
      EXPECT_TRUE(pumpUntil([&] { return closed; }, nullptr, kWaitGuardSeconds));
    }
  }

  // Returns when the open has been answered. If it failed, session and scope both stay null, so
  // callers assert on session before using the result.
  OpenAccount& openAccount(const std::string& userId) {
    core::StoredSession account;
    account.baseUrl = server.baseUrl();
    account.userId = userId;
    account.name = "Người dùng " + userId;
    account.accessToken = "acc-" + userId;
    account.refreshToken = "ref-" + userId;
    account.accessExpiresAt = 1'700'000'000'000 + 3'600'000;
    // Unset until the callback has run, which is what the wait looks at. The callback stores the
    // session first, so it is in place once this has a value.
    std::optional<std::string> error;
    OpenAccount& open = accounts.emplace_back();
    AccountSession::open(account, OpenOptions{dir.path() / "support", dir.path() / "cache"},
                         [&](std::unique_ptr<AccountSession> opened, std::string failure) {
                           open.session = std::move(opened);
                           error = std::move(failure);
                         });
    EXPECT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(error.value_or("not answered"), "");
    if (open.session) {
      open.scope = std::make_unique<Scope>(root, std::vector<HolderOverride>{override(sessionProvider, open.session.get())});
    }
    return open;
  }

  // Waits for the answer to the write, so that figures asked for afterwards cannot be taken ahead
  // of it.
  void writeSetting(AccountSession& session, const std::string& key) {
    bool written = false;
    session.database().settingsDao().write(key, "1", [&](db::DbOutcome<store::Count>) { written = true; });
    ASSERT_TRUE(pumpUntil([&] { return written; }, nullptr, kWaitGuardSeconds));
  }

  // The worker stores the filter catalogues soon after its start, beside what a test writes.
  bool catalogsStored(AccountSession& session) {
    // Every reply counts as answered, but only one that carries a value counts as stored. With one
    // catalogue missing the result is 2 answered and 1 stored, hence false, and the caller polls
    // again.
    int answered = 0, stored = 0;
    for (const char* key : {"tags.catalog", "channels.catalog"}) {
      session.database().settingsDao().read(key, [&](db::DbOutcome<store::OptText> value) {
        ++answered;
        if (value.ok() && value.take()) ++stored;
      });
    }
    EXPECT_TRUE(pumpUntil([&] { return answered == 2; }, nullptr, kWaitGuardSeconds));
    return stored == 2;
  }

  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  qv::test::TempFolder dir{"qv-holders"};
  Scope root;
  std::deque<OpenAccount> accounts;  // stays in place as accounts are added
};

TEST_F(SessionHoldersTest, EachAccountScopeGetsTheChatActionsOfItsOwnSession) {
  OpenAccount& first = openAccount("1");
  OpenAccount& second = openAccount("2");
  ASSERT_TRUE(first.session && second.session);
  for (OpenAccount* open : {&first, &second}) {
    SCOPED_TRACE(open->session->userId());
    auto actions = open->scope->read(chatActionsProvider);
    ASSERT_NE(actions, nullptr);
    // Compares addresses rather than contents, because two fresh accounts could hold equal data
    // and hide a mix-up.
    EXPECT_EQ(&actions->database(), &open->session->database());
    EXPECT_EQ(&actions->worker(), &open->session->worker());
    EXPECT_EQ(actions->userId(), open->session->userId());
    EXPECT_EQ(actions->paths().dataFolder, open->session->folders().dataFolder());
    EXPECT_EQ(actions->paths().cacheFolder, open->session->folders().cacheFolder());
    EXPECT_EQ(open->scope->read(chatActionsProvider), actions) << "one per scope";
  }
  EXPECT_NE(first.scope->read(chatActionsProvider), second.scope->read(chatActionsProvider));
  // The root scope has no override for the session, so the derived provider has to throw instead
  // of handing out actions without an account.
  try {
    root.read(chatActionsProvider);
    ADD_FAILURE() << "read without an open account";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "sessionProvider phải được override");
  }
}

TEST_F(SessionHoldersTest, EachAccountScopeCountsItsOwnDatabase) {
  OpenAccount& first = openAccount("1");
  OpenAccount& second = openAccount("2");
  ASSERT_TRUE(first.session && second.session);
  // The catalogues are rows of the same settings table that is counted below. If only the first
  // account had its two, the difference would be 5 instead of 3; if only the second had them, it
  // would be 1.
  ASSERT_TRUE(server::test::pollUntil(
      [&] { return catalogsStored(*first.session) && catalogsStored(*second.session); }, nullptr, kWaitGuardSeconds));
  for (const char* key : {"thử.a", "thử.b", "thử.c"}) writeSetting(*first.session, key);

  // Gives -1 when the table is not listed. With both missing, the final check compares -1 with 2
  // and still fails.
  auto settingsRows = [](const LocalDbStatsLoad& load) -> std::int64_t {
    for (const store::TableCount& table : load.stats->tables) {
      if (table.name == "settings") return table.rows;
    }
    return -1;
  };
  std::vector<LocalDbStatsLoad> loads;
  std::vector<Subscription> watching;
  // Both loads are started before either is waited for, so the two accounts' answers are under way
  // side by side.
  for (OpenAccount* open : {&first, &second}) {
    EXPECT_TRUE(open->scope->read(localDbStatsProvider).loading()) << "loading until the worker answers";
    watching.push_back(open->scope->listen(localDbStatsProvider, [](const LocalDbStatsLoad&) {}));
  }
  for (OpenAccount* open : {&first, &second}) {
    ASSERT_TRUE(pumpUntil([&] { return !open->scope->read(localDbStatsProvider).loading(); }, nullptr,
                          kWaitGuardSeconds));
    LocalDbStatsLoad load = open->scope->read(localDbStatsProvider);
    ASSERT_NE(load.stats, nullptr) << load.error.value_or("");
    EXPECT_GT(load.stats->totalBytes, 0) << "the account's own chat.db";
    loads.push_back(load);
  }
  // Only the difference is checked, because the worker adds settings rows of its own and their
  // full number is not the point here.
  EXPECT_EQ(settingsRows(loads[0]), settingsRows(loads[1]) + 3);
}

using server::test::Received;
using server::test::recordingBody;

TEST_F(SessionHoldersTest, CatchingUpAConversationSendsTheWorkerOneOneWayRequest) {
  OpenAccount& open = openAccount("1");
  ASSERT_TRUE(open.session);
  // Shared with the recording worker, which fills it from its own side, so each look at the
  // envelopes takes the mutex.
  auto received = std::make_shared<Received>();
  std::unique_ptr<server::WorkerHandle> worker;
  server::WorkerHandle::spawnWith(recordingBody(received),
                                  [&](std::unique_ptr<server::WorkerHandle> made) { worker = std::move(made); });
  ASSERT_TRUE(pumpUntil([&] { return worker != nullptr; }, nullptr, kWaitGuardSeconds));

  // Built by hand instead of read from the scope, so that the recording worker takes the place of
  // the session's own. The database and paths are still those of the open account.
  const ChatActions actions(open.session->database(), *worker, open.session->folders().paths(), "1");
  actions.catchUpConversation("c-7");
  // A one-way request leaves no pending entry and uses up no request id, so the counter still
  // stands at 0.
  EXPECT_EQ(worker->pendingCount(), 0u) << "nothing waits for an answer";
  EXPECT_EQ(worker->nextId(), 0);
  ASSERT_TRUE(pumpUntil(
      [&] {
        // The lock lasts for one look only; holding it between looks would keep the worker from
        // recording the envelope.
        std::lock_guard lock(received->mutex);
        return !received->envelopes.empty();
      },
      nullptr, kWaitGuardSeconds));
  {
    std::lock_guard lock(received->mutex);
    ASSERT_EQ(received->envelopes.size(), 1u);
    const server::WorkerEnvelope& sent = received->envelopes.front();
    EXPECT_EQ(sent.requestId, server::kOneWay);
    EXPECT_EQ(sent.request.kind, "catch_up_conversation");
    EXPECT_EQ(sent.request.fields, (Json{{"conversationId", "c-7"}}));
  }
  // This worker belongs to the test and not to a session, so the fixture's destructor would not
  // stop it.
  server::test::stopAndWait(*worker);
}

}  // namespace
}  // namespace qv::session
