// The open account end to end: real folders, the real encrypted "chat.db" on its database
// worker, the real sync worker talking to the scripted server, and a second process for the lock.
// The clock is a manual one that never moves, so a close that finishes proves the worker answered
// its stop request rather than being ended by the 3 s limit.
#include "app/session/session_account.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/auth/auth_service.h"
#include "app/core/core_app_state.h"
#include "app/core/core_language.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_lock.h"
#include "app/store/store_database.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/store/store_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::session {
namespace {

using server::test::kWaitGuardSeconds;
using server::test::SharedManualClock;
using qv::test::TempFolder;
using qv::test::pollUntil;
using qv::test::pumpUntil;

// A second process that takes the lock of a data folder.
class LockHelper {
 public:
  // Blocks until the helper has printed its first line, so once the constructor returns the
  // attempt on the lock is over and its result can be read from firstLine().
  explicit LockHelper(const std::filesystem::path& dataFolder) {
    GError* error = nullptr;
    // The input pipe controls how long the helper lives, since end() closes it; the output pipe
    // carries its report.
    process_ = g_subprocess_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE), &error,
        QV_SESSION_LOCK_HELPER, dataFolder.c_str(), nullptr);
    // A helper that did not start marks the test as failed but leaves the object usable:
    // firstLine() is empty and end() gives -1.
    if (!process_) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    gchar* line = g_data_input_stream_read_line_utf8(out, nullptr, nullptr, nullptr);
    // The read gives null when the helper ends without printing, which becomes an empty string
    // here.
    firstLine_ = line ? line : "";
    g_free(line);
    g_object_unref(out);
  }
  ~LockHelper() { end(); }

  const std::string& firstLine() const { return firstLine_; }
  // Closes its standard input and waits for its exit; gives the exit status.
  int end() {
    // Makes a second call harmless: the destructor calls this again after a test has already ended
    // the helper.
    if (!process_) return -1;
    // Closing must come before waiting. The helper sees the end of its input and exits; the other
    // way round, the wait could last for ever.
    g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
    g_subprocess_wait(process_, nullptr, nullptr);
    // An exit status exists only after a normal exit, so a helper killed by a signal gives -1.
    const int status = g_subprocess_get_if_exited(process_) ? g_subprocess_get_exit_status(process_) : -1;
    g_object_unref(process_);
    // Marks the helper as ended, so the destructor neither waits for it nor releases it a second
    // time.
    process_ = nullptr;
    return status;
  }

 private:
  GSubprocess* process_ = nullptr;
  std::string firstLine_;
};

// The clock is installed before the server and the folders are made, and sessions are locals of
// the tests, so they are destroyed before the server, the folder and the clock they use.
class AccountSessionTest : public ::testing::Test {
 protected:
  AccountSessionTest() {
    // The server is a member and already built when this body runs, so its address is known here.
    account.baseUrl = server.baseUrl();
    account.userId = "1";
    account.name = "Người dùng thử";
    account.email = "demo@example.com";
    account.accessToken = "acc-1";
    account.refreshToken = "ref-1";
    account.accessExpiresAt = 1'700'000'000'000 + 3'600'000;  // an hour after the manual clock's start
    account.sessionId = "sess-1";
    // The same two folders serve every opening in a test, which is what lets a second opening find
    // the files and settings of the first.
    options = OpenOptions{dir.path() / "support", dir.path() / "cache"};
  }

  // The result of an opening: a session with an empty error, or no session and the text to show
  // the user.
  struct Opened {
    std::unique_ptr<AccountSession> session;
    std::string error;
  };
  // events, when given, are listened to inside the open's callback, as the app does: a renewal the
  // worker makes at its start can arrive in the same delivery as its ready message.
  Opened open(const core::StoredSession& who, std::optional<SessionEvents> events = std::nullopt) {
    // Optional, so that an opening still under way differs from one that was answered without a
    // session.
    std::optional<Opened> result;
    AccountSession::open(who, options, [&](std::unique_ptr<AccountSession> session, std::string error) {
      // Listening starts before the session is handed on, because no later point is early enough
      // for an event delivered together with the ready message.
      if (session && events) session->listen(std::move(*events));
      result = Opened{std::move(session), std::move(error)};
    });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
    // If the wait ran out, an empty result goes back instead of reading a missing value; the
    // caller's check on the session then fails.
    return result ? std::move(*result) : Opened{};
  }
  // Uses non-fatal checks because it returns a value, so a failed opening comes back as null and
  // each caller asserts the session before using it.
  std::unique_ptr<AccountSession> openOk(std::optional<SessionEvents> events = std::nullopt) {
    Opened opened = open(account, std::move(events));
    EXPECT_TRUE(opened.session) << opened.error;
    EXPECT_EQ(opened.error, "");
    return std::move(opened.session);
  }
  void close(AccountSession& session) {
    bool done = false;
    session.close([&] { done = true; });
    // A fatal check inside a helper leaves only the helper, not the test that called it.
    ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  }
  // Loads from the support folder that the openings use. The state is shared because sign-out and
  // the token callback also keep hold of it.
  std::shared_ptr<core::AppState> loadAppState() {
    std::shared_ptr<core::AppState> state;
    core::AppState::load((dir.path() / "support").string(), [&](std::shared_ptr<core::AppState> s) { state = s; });
    EXPECT_TRUE(pumpUntil([&] { return state != nullptr; }, nullptr, kWaitGuardSeconds));
    return state;
  }
  // Waits until the worker's realtime socket is connected to the server.
  void waitForSocket(server::WorkerHandle& worker) {
    bool connected = false;
    int id = worker.listenEvents([&](const server::WorkerEvent& event) {
      if (event.kind == server::WorkerEventKind::socketState && event.data.value("connected", false)) connected = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return connected; }, nullptr, kWaitGuardSeconds));
    // The listener writes to a local variable, so it is removed before that variable goes away.
    worker.unlistenEvents(id);
  }

  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  TempFolder dir{"qv-session"};
  core::StoredSession account;
  OpenOptions options;
};

TEST_F(AccountSessionTest, OpensFoldersDatabaseAndWorkerAndClosesWithoutTheStopLimit) {
  auto session = openOk();
  ASSERT_TRUE(session);
  const AccountFolders& folders = session->folders();
  // The folders follow from the account and the two base folders alone, which is why tests can
  // work them out without an open session.
  EXPECT_EQ(folders, AccountFolders::of(account, options.supportFolder, options.cacheFolder));
  for (const auto& folder : {folders.dataFolder(), folders.mediaRoot(), folders.thumbsDir(), folders.previewsDir(),
                             folders.tmpDir()}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  EXPECT_TRUE(std::filesystem::exists(folders.databaseFile()));
  EXPECT_FALSE(store::isPlainSqliteFile(folders.databaseFile())) << "the file is encrypted";
  EXPECT_TRUE(std::filesystem::exists(folders.dataFolder() / kLockFileName));
  EXPECT_EQ(session->userId(), "1");

  // The interface's database answers over the database worker.
  std::optional<db::DbOutcome<store::Count>> written;
  // The reply arrives through the interface's main context, so nothing is written to the local
  // until pumpUntil iterates it.
  session->database().settingsDao().write("probe", "một", [&](auto outcome) { written = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(written->ok()) << written->error();

  std::optional<server::Outcome> state;
  session->worker().call(server::makeRequest(server::request_kind::kSocketState),
                         [&](server::Outcome outcome) { state = std::move(outcome); }, server::ReplyType::boolean);
  ASSERT_TRUE(pumpUntil([&] { return state.has_value(); }, nullptr, kWaitGuardSeconds));
  // Only the type is checked: the socket may or may not have connected by now, so either value is
  // right.
  EXPECT_TRUE(state->value.is_boolean()) << state->value.dump();

  // Taken before closing so that the worker can be asked afterwards whether it stopped; the handle
  // still belongs to the session.
  server::WorkerHandle* worker = &session->worker();
  close(*session);  // the manual clock never reaches the 3 s limit: the worker answered
  EXPECT_TRUE(session->closed());
  EXPECT_TRUE(worker->stopped());
  EXPECT_FALSE(session->databaseConnectPort().valid()) << "the database worker is gone";
  // The lock taken by this check is a temporary that ends with the statement, so the reopening
  // below can take it again.
  EXPECT_TRUE(AccountLock::tryAcquire(folders.dataFolder()).lock) << "the lock is released";

  // What was written is in the file: a reopening reads it back.
  auto again = openOk();
  ASSERT_TRUE(again);
  std::optional<db::DbOutcome<store::OptText>> read;
  again->database().settingsDao().read("probe", [&](auto outcome) { read = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return read.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(read->ok());
  // Compared as an optional, so a missing row would not pass for an empty text.
  EXPECT_EQ(read->value(), std::optional<std::string>("một"));
  close(*again);
}

TEST_F(AccountSessionTest, AMediaRootSettingMovesTheMediaFolderOutsideTheDataFolder) {
  const auto chosen = dir.path() / "chosen";
  {
    // The setting lives in the account's own database and is read while opening, so it needs one
    // full session to store it and a second one to act on it. The block ends the first before the
    // second begins.
    auto session = openOk();
    ASSERT_TRUE(session);
    std::optional<db::DbOutcome<store::Count>> written;
    session->database().settingsDao().write(kMediaRootSetting, chosen.string(),
                                            [&](auto outcome) { written = std::move(outcome); });
    ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
    close(*session);
  }
  auto session = openOk();
  ASSERT_TRUE(session);
  // The chosen folder is not used directly: fixed subfolders and the account's folder name are
  // added below it, so two accounts that choose the same place stay apart.
  EXPECT_EQ(session->folders().mediaRoot(), chosen / "quorvel_app" / "media" / account.folderName());
  EXPECT_TRUE(std::filesystem::is_directory(session->folders().mediaRoot()));
  close(*session);
}

TEST_F(AccountSessionTest, AFailedOpeningUndoesItsStepsAndReleasesTheLock) {
  // An ordinary file where a folder is needed: creating "a-file/media" below it fails.
  const auto blocker = dir.path() / "a-file";
  std::ofstream(blocker) << "not a folder";
  {
    auto session = openOk();
    ASSERT_TRUE(session);
    std::optional<db::DbOutcome<store::Count>> written;
    session->database().settingsDao().write(kMediaRootSetting, (blocker / "media").string(),
                                            [&](auto outcome) { written = std::move(outcome); });
    ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
    close(*session);
  }
  // The media folder cannot be made under a file: the opening fails after the database started.
  Opened failed = open(account);
  EXPECT_FALSE(failed.session);
  EXPECT_NE(failed.error, "");
  // A refusal because of the lock would also give no session and some text, so this rules out that
  // the opening stopped there.
  EXPECT_NE(failed.error, accountInUseText());
  const AccountFolders folders = AccountFolders::of(account, options.supportFolder, options.cacheFolder);
  EXPECT_TRUE(AccountLock::tryAcquire(folders.dataFolder()).lock) << "no lock is left behind";
  Opened again = open(account);
  // The bad setting is still stored, so this opening fails as well. What matters is the reason:
  // were the first attempt still counted as a holder, the text would say the account is in use.
  EXPECT_NE(again.error, accountInUseText()) << "the failed opening does not count as a holder";
}

// No keyring answers in these tests, so the key every account shares lives in "db.key".
TEST_F(AccountSessionTest, WithoutItsKeyAnOpeningStartsNoDatabaseAndSaysWhy) {
  const AccountFolders folders = AccountFolders::of(account, options.supportFolder, options.cacheFolder);
  {
    auto session = openOk();
    ASSERT_TRUE(session);
    std::optional<db::DbOutcome<store::Count>> written;
    session->database().settingsDao().write("probe", "giữ", [&](auto outcome) { written = std::move(outcome); });
    ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
    close(*session);
  }
  // The key sits in the support folder, outside the data folder of any one account, so removing it
  // affects every account.
  const auto keyFile = options.supportFolder / "db.key";
  std::ifstream in(keyFile);
  // Kept in memory so that exactly the same key can be put back at the end; a different one could
  // not open the existing database.
  const std::string key((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(key.size(), 64u);
  std::filesystem::remove(keyFile);
  const auto readAll = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  };
  // Taken after the session has closed, so a difference later on can only come from the refused
  // openings.
  const std::string before = readAll(folders.databaseFile());

  core::StoredSession other = account;
  other.userId = "2";  // never opened: no file of its own
  // The second account has no database yet, but it is refused too. Making a new key for it would
  // fill the shared key file with one that does not open the first account's data.
  for (const core::StoredSession& who : {account, other}) {
    Opened refused = open(who);
    EXPECT_FALSE(refused.session);
    EXPECT_EQ(refused.error,
              "không đọc được khoá dữ liệu từ kho khoá của hệ thống; dữ liệu trên máy vẫn được giữ nguyên và lần mở "
              "sau sẽ thử lại");
  }
  // The language is set for the whole program, so it is changed only around this opening and put
  // back before the texts are compared. open() waits for its answer, so the change covers the
  // whole attempt.
  core::applyAppLanguage("en");
  Opened english = open(account);
  core::applyAppLanguage("vi");
  EXPECT_EQ(english.error,
            "the data key could not be read from the system keyring; the data on this computer is kept and the next "
            "opening tries again");
  // Compared byte by byte: a failed attempt to open or recreate the database would be likely to
  // show here.
  EXPECT_EQ(readAll(folders.databaseFile()), before) << "no database worker touched the file";
  EXPECT_FALSE(std::filesystem::exists(keyFile)) << "no second key";
  EXPECT_TRUE(AccountLock::tryAcquire(folders.dataFolder()).lock) << "the lock is released";

  // The key is back: the next opening reads what was kept.
  std::ofstream(keyFile) << key;
  auto again = openOk();
  ASSERT_TRUE(again);
  std::optional<db::DbOutcome<store::OptText>> read;
  again->database().settingsDao().read("probe", [&](auto outcome) { read = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return read.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(read->ok()) << read->error();
  // The row written before the key went missing is read back, which shows that the refusals in
  // between cost no data.
  EXPECT_EQ(read->value(), std::optional<std::string>("giữ"));
  close(*again);
}

TEST_F(AccountSessionTest, ASecondOpenOfTheSameAccountIsRefusedWhileTheFirstHoldsIt) {
  auto first = openOk();
  ASSERT_TRUE(first);
  // Both openings come from this one process, while the next test has a separate process hold the
  // lock.
  Opened second = open(account);
  EXPECT_FALSE(second.session);
  EXPECT_EQ(second.error, accountInUseText());
  EXPECT_EQ(second.error, "Tài khoản này đang mở trong một cửa sổ khác của chương trình.");
  // Translated in the interface's language, not in the opening worker's.
  core::applyAppLanguage("en");
  Opened english = open(account);
  core::applyAppLanguage("vi");
  // The lock is the same and so is the refusal; only the text follows the language in force when
  // the opening was answered.
  EXPECT_EQ(english.error, "This account is open in another window of the program.");

  // Another account of the same server is not held by it.
  core::StoredSession other = account;
  // Another user id gives another data folder and with it a lock of its own, so this opening
  // succeeds while the first session is still open.
  other.userId = "2";
  Opened third = open(other);
  ASSERT_TRUE(third.session) << third.error;
  close(*third.session);

  // A refused opening leaves the first session working.
  std::optional<server::Outcome> state;
  first->worker().call(server::makeRequest(server::request_kind::kSocketState),
                       [&](server::Outcome outcome) { state = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return state.has_value(); }, nullptr, kWaitGuardSeconds));
  // Any answer will do, as long as it is not a failure: the first session's worker must have
  // survived the refused attempts.
  EXPECT_FALSE(state->failure.has_value());

  close(*first);
  // After the close the account opens at once, so the refused attempts left no holder behind.
  auto after = openOk();
  ASSERT_TRUE(after);
  close(*after);
}

TEST_F(AccountSessionTest, AnotherProcessHoldingTheAccountRefusesTheOpeningUntilItEnds) {
  const AccountFolders folders = AccountFolders::of(account, options.supportFolder, options.cacheFolder);
  // Nothing has opened this account yet, so the folder that the helper locks has to be made by
  // hand.
  std::filesystem::create_directories(folders.dataFolder());
  {
    LockHelper other(folders.dataFolder());
    // Confirms that the helper really holds the lock. Without this, the refusal below could have
    // another cause.
    ASSERT_EQ(other.firstLine(), "locked");
    Opened refused = open(account);
    EXPECT_FALSE(refused.session);
    EXPECT_EQ(refused.error, accountInUseText());
    EXPECT_EQ(other.end(), 0);  // its death releases the lock
  }
  auto session = openOk();
  ASSERT_TRUE(session);
  {
    // The roles are now reversed: the program holds the account and the helper is the one refused,
    // which it reports with "in-use" and exit status 3.
    LockHelper other(folders.dataFolder());
    EXPECT_EQ(other.firstLine(), "in-use");
    EXPECT_EQ(other.end(), 3);
  }
  close(*session);
}

TEST_F(AccountSessionTest, SignOutRemovesTheAccountTellsTheServerAndWipesOnlyWhenAsked) {
  // The round without wiping comes first and leaves its folders behind; the second round opens the
  // same account on them and then removes them.
  for (bool wipe : {false, true}) {
    SCOPED_TRACE(wipe);
    // Clears the recorded requests, so the logout found below belongs to this round and not to the
    // one before.
    server.reset();
    auto state = loadAppState();
    ASSERT_TRUE(state);
    bool saved = false;
    // Stores the account again in each round, because the sign-out of the first round removed it.
    // Without this the empty list expected below would prove nothing in the second round.
    state->setActiveAccount(account, [&](const std::string&) { saved = true; });
    ASSERT_TRUE(pumpUntil([&] { return saved; }, nullptr, kWaitGuardSeconds));

    auto session = openOk();
    ASSERT_TRUE(session);
    // Moves the media folder outside the data folder, so the wipe has to find it by itself. The
    // setting only takes effect at an opening, hence the close and the second openOk().
    if (wipe) {
      std::optional<db::DbOutcome<store::Count>> written;
      session->database().settingsDao().write(kMediaRootSetting, (dir.path() / "chosen").string(),
                                              [&](auto outcome) { written = std::move(outcome); });
      ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
      close(*session);
      session = openOk();
      ASSERT_TRUE(session);
    }
    // A copy, because the paths are still needed after the session has signed out.
    const AccountFolders folders = session->folders();
    bool done = false;
    session->signOut(SignOutOptions{wipe, state->deviceId(), state}, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));

    EXPECT_TRUE(state->accounts().empty());
    for (const auto& folder : {folders.dataFolder(), folders.cacheFolder(), folders.mediaRoot()}) {
      // One check serves both rounds: the folders must exist when wipe is false and be gone when
      // it is true.
      EXPECT_EQ(std::filesystem::exists(folder), !wipe) << folder;
    }
    if (wipe) {
      // Guards the test itself: if the media folder had stayed in its usual place, the wipe would
      // not have been tried on a chosen one.
      EXPECT_NE(folders.mediaRoot().string().find("chosen"), std::string::npos);
    }

    std::optional<Json> logout;
    for (const Json& request : server.requests()) {
      if (request["path"] == "/api/v1/app/auth/logout") logout = request;
    }
    ASSERT_TRUE(logout.has_value());
    EXPECT_EQ((*logout)["method"], "POST");
    // The refresh token travels in the body and the access token in the header, so the account's
    // tokens are still needed when the request is made.
    EXPECT_EQ((*logout)["body"], Json({{"refresh_token", "ref-1"}}));
    EXPECT_EQ((*logout)["headers"]["authorization"], "Bearer acc-1");
  }
}

TEST_F(AccountSessionTest, SignOutOfAnAccountWithoutRefreshTokenSendsNothing) {
  // Leaves the account with a legacy token only, so there is no refresh token for the server to
  // revoke.
  account.refreshToken.clear();
  account.accessToken.clear();
  account.legacyToken = "legacy-1";
  auto session = openOk();
  ASSERT_TRUE(session);
  bool done = false;
  // Without an app state there is no stored account list to update, and the sign-out must still
  // reach its callback.
  session->signOut(SignOutOptions{false, "desk-test", nullptr}, [&] { done = true; });
  ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  for (const Json& request : server.requests()) EXPECT_NE(request["path"], "/api/v1/app/auth/logout");
}

TEST_F(AccountSessionTest, AForcedEndReachesTheCallbackWithItsReasonAndText) {
  auto session = openOk();
  ASSERT_TRUE(session);
  std::vector<std::pair<std::string, std::string>> ended;
  // Only the callback for a forced end is given; the one for renewed tokens, which comes first,
  // stays empty.
  session->listen(SessionEvents{{}, [&](const std::string& reason, const std::string& text) {
                                  ended.emplace_back(reason, text);
                                }});
  // The helper's fatal checks would leave only the helper, so this macro carries a failure over
  // and stops the test.
  ASSERT_NO_FATAL_FAILURE(waitForSocket(session->worker()));
  // The worker's view and the server's view of the connection are separate. The server must count
  // the socket too before it emits, or the message could go out with nobody to receive it.
  ASSERT_TRUE(pollUntil([&] { return server.connectedSockets() == 1; }, nullptr, kWaitGuardSeconds));
  server.emit("force_logout", Json::array({{{"reason", "revoked"}}}));
  ASSERT_TRUE(pumpUntil([&] { return !ended.empty(); }, nullptr, kWaitGuardSeconds));
  // The server's word "revoked" arrives as the program's own reason "token_revoked", and that
  // reason also selects the text.
  EXPECT_EQ(ended[0].first, "token_revoked");
  EXPECT_EQ(ended[0].second, auth::sessionEndReasonText("token_revoked"));
  close(*session);
}

TEST_F(AccountSessionTest, RenewedTokensReachTheCallbackAndAreSavedThroughAppState) {
  auto state = loadAppState();
  ASSERT_TRUE(state);
  account.accessExpiresAt = 0;  // expired: the worker renews before its first call
  std::optional<core::StoredSession> updated;
  auto save = saveUpdatedAccount(state);
  // The callbacks go in with the opening, not after it, because a renewal at start-up could
  // otherwise come before anyone listens. The test keeps its own copy and passes the same record
  // on to be saved.
  auto session = openOk(SessionEvents{[&](const core::StoredSession& renewed) {
                                        updated = renewed;
                                        save(renewed);
                                      },
                                      {}});
  ASSERT_TRUE(session);
  std::optional<server::Outcome> answer;
  session->worker().call(server::apiRequest("ping", Json::object(), std::string("api/v1/app/api-worker")),
                         [&](server::Outcome outcome) { answer = std::move(outcome); });
  // Waits for the renewal and the answer together, so the test does not depend on which of them
  // arrives first.
  ASSERT_TRUE(pumpUntil([&] { return updated.has_value() && answer.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(updated->accessToken, "acc-2");
  EXPECT_EQ(updated->refreshToken, "ref-2");
  EXPECT_EQ(session->latestAccount().accessToken, "acc-2");
  // The session keeps two records: account() stays as it was opened, and latestAccount() follows
  // the renewals. Code that needs a current token has to use the second.
  EXPECT_EQ(session->account().accessToken, "acc-1") << "the record it was opened with stays";
  // Saving finishes later than the callback, so this needs its own wait. No account was stored
  // beforehand, so an active one can only have come from the save.
  ASSERT_TRUE(pumpUntil([&] { return state->activeAccount().has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(state->activeAccount()->accessToken, "acc-2");
  close(*session);
}


// What a newcomer does on the demo run: signs in as the demo user and finds the conversations.
TEST(DemoRunTest, TheDemoUserSignsInOpensTheAccountAndReadsItsConversations) {
  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server(qv::test::TestServer::Options{"", true, ""});
  TempFolder dir{"qv-session-demo"};

  auto service = auth::AuthService::create("desk-demo");
  std::optional<auth::AuthResult<core::StoredSession>> login;
  service->login(server.baseUrl(), "demo@example.com", "bất kỳ", [&](auto result) { login = std::move(result); });
  ASSERT_TRUE(pumpUntil([&] { return login.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(login->ok()) << login->failureText();
  // The account comes from the sign-in and not from a fixture, so its tokens are the ones the
  // server gave out.
  const core::StoredSession account = *login->value;
  EXPECT_EQ(account.userId, "1");
  EXPECT_EQ(account.name, "Người dùng thử");
  EXPECT_TRUE(account.isUsable());

  std::unique_ptr<AccountSession> session;
  // An empty error means success, so a placeholder text marks the time before the answer; the wait
  // below ends when the callback replaces it.
  std::string error = "not answered";
  AccountSession::open(account, OpenOptions{dir.path() / "support", dir.path() / "cache"},
                       [&](std::unique_ptr<AccountSession> opened, std::string e) {
                         session = std::move(opened);
                         error = std::move(e);
                       });
  ASSERT_TRUE(pumpUntil([&] { return error != "not answered"; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(session) << error;

  std::optional<server::Outcome> answer;
  session->worker().call(server::apiRequest("get_conversations", Json::object(), std::nullopt),
                         [&](server::Outcome outcome) { answer = std::move(outcome); }, server::ReplyType::map);
  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_FALSE(answer->failure.has_value());
  // The worker hands back the module's envelope as it came.
  const Json conversations = answer->value.value("data", Json::object()).value("conversations", Json::array());
  // A missing "data" or "conversations" turns into an empty list, so the check fails here and
  // prints the whole answer. It is fatal because the next line reads the first element.
  ASSERT_GE(conversations.size(), 3u) << answer->value.dump();
  EXPECT_EQ(conversations[0]["name"], "Nhóm dự án");

  bool done = false;
  // Wipes the account's folders and passes no app state, since this run never stored the account
  // in one.
  session->signOut(SignOutOptions{true, "desk-demo", nullptr}, [&] { done = true; });
  ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  bool loggedOut = false;
  for (const Json& request : server.requests()) {
    // The token in the body must be the one received at sign-in, which ties the logout to the
    // session that was opened.
    if (request["path"] == "/api/v1/app/auth/logout") loggedOut = request["body"] == Json({{"refresh_token", "demo-refresh"}});
  }
  EXPECT_TRUE(loggedOut);
}

}  // namespace
}  // namespace qv::session
