// The root in a real window with real sessions (folders, encrypted database, sync worker)
// against the scripted server: what it shows in each state, the account scope it hands the
// screens, the hand-off of the diagnostic log, window focus, the worker's events, the stored
// choices and the ways out of a session. The clock is a manual one that never moves.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <quorvel/engine.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/auth/auth_service.h"
#include "app/core/core_app_state.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_language.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_window_manager.h"
#include "app/editor/html/editor_html_table.h"
#include "app/root/root_app.h"
#include "app/security/security_page.h"
#include "app/security/security_pin_lock_screen.h"
#include "app/settings/settings_ui_window.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_lock.h"
#include "app/shell/shell_dialogs.h"
#include "app/signin/signin_login_screen.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_debug_print.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/store/store_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::root {
namespace {

using core::StoredSession;
using server::test::SharedManualClock;

// The most time one wait may take, in milliseconds (30 s). The waits return as soon as their
// condition holds, so a passing test doesn't spend it.
constexpr int kGuardMs = 30'000;
// The fixed "now" of every test, in milliseconds. Token expiry is counted from it: makeAccount's
// access token runs out at 1'700'003'600'000, one hour later, and since the clock stands still it
// never expires by itself.
constexpr std::int64_t kClockStart = 1'700'000'000'000;

// Searching backwards from position 0 can match only at the very start, so the rest of the text
// isn't scanned. "shell-" is not found in "opening"; an empty prefix matches any text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Gives an empty string when the file doesn't exist yet, so a polling condition can call it before
// the first write.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fixture that owns one scripted server, one temporary folder and one app state per test, and at
// most one root at a time. The usual order is saveActive, makeRoot, then a wait for the home the
// test expects; tests that loop over cases call closeRoot before building the next root.
class RootAppTest : public test::UiTest {
 protected:
  // clock_ is declared before scopedClock_ and so is built first; the scope installs a clock that
  // already holds its start time.
  RootAppTest() : test::UiTest(1100, 760), clock_(kClockStart), scopedClock_(clock_) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
  }

  void SetUp() override {
    test::UiTest::SetUp();
    // The process-wide log would keep writing to the "ui.log" of an account an earlier test opened.
    core::DiagnosticLog::instance().forgetAccounts();
    // The window manager's events come through the engine's messenger; nothing answers calls.
    messenger_ = qv_messenger_new();
    // Has to be in place before a root is built or an event is sent, because sendWindowEvent
    // speaks to listeners through this same messenger.
    setChannelMessenger(messenger_);
    account_ = makeAccount("1", "Người dùng thử", "demo@example.com", true);
    core::SecureEntryNames names;
    g_autofree gchar* uuid = g_uuid_string_random();
    // A random name for each test keeps its stored accounts and session entries apart from those
    // of other tests and other runs.
    names.accounts = std::string("test.") + uuid + ".accounts";
    names.session = std::string("test.") + uuid + ".session";
    core::AppState::load(
        supportFolder().string(), [this](std::shared_ptr<core::AppState> s) { state_ = s; }, names);
    // The state arrives through a callback, so nothing below may touch state_ before this wait
    // succeeds. A failure here skips the test body, but TearDown still runs, with root_ null.
    ASSERT_TRUE(waitFor([&] { return state_ != nullptr; }));
    bool loaded = false;
    state_->loadAccounts([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
  }

  // The order matters: the root and its session go while the window and the messenger still exist,
  // and the messenger is detached from the channels before its reference is dropped, so no channel
  // keeps a dangling pointer.
  void TearDown() override {
    closeRoot();
    test::UiTest::TearDown();
    setChannelMessenger(nullptr);
    g_object_unref(messenger_);
  }

  // Token values are derived from the id, so a test can tell whose they are: id "1" gives "acc-1",
  // "ref-1" and "sess-1". With tokens false those fields keep their defaults, which makes an
  // account that needs a new login.
  StoredSession makeAccount(const std::string& id, const std::string& name, const std::string& email, bool tokens) {
    StoredSession a;
    a.baseUrl = server_.baseUrl();
    a.userId = id;
    a.name = name;
    a.email = email;
    if (tokens) {
      a.accessToken = "acc-" + id;
      a.refreshToken = "ref-" + id;
      a.accessExpiresAt = kClockStart + 3'600'000;
      a.sessionId = "sess-" + id;
    }
    return a;
  }

  std::filesystem::path supportFolder() const { return dir_.path() / "support"; }
  std::filesystem::path cacheFolder() const { return dir_.path() / "cache"; }
  // Uses the same two base folders that makeRoot passes to the host, so the paths are the ones the
  // root's session really writes to.
  session::AccountFolders foldersOf(const StoredSession& a) const {
    return session::AccountFolders::of(a, supportFolder(), cacheFolder());
  }

  // Saves the account as the active one, with a PIN when one is given.
  void saveActive(const StoredSession& a, const std::string& pin = "") {
    bool saved = false;
    state_->setActiveAccount(a, [&](const std::string&) { saved = true; });
    ASSERT_TRUE(waitFor([&] { return saved; }));
    // An empty pin leaves a PIN stored earlier in place; it doesn't remove one. A test that goes
    // from a PIN to none must call removePin itself.
    if (pin.empty()) return;
    bool pinned = false;
    state_->setPin(a, pin, [&](const std::string&) { pinned = true; });
    ASSERT_TRUE(waitFor([&] { return pinned; }));
  }

  // Builds the root over the current state_, so accounts, PIN and theme must be saved before this
  // call. The reference is good until closeRoot, which destroys the widget.
  RootApp& makeRoot() {
    RootOptions options;
    options.assetsDir = QV_TEST_ASSETS_DIR;
    options.host.folders = session::OpenOptions{supportFolder(), cacheFolder()};
    // Notes the kind of each notification and still passes it on, so the real worker behaves as
    // usual while the test can count what it was told.
    options.host.notifyWorker = [this](server::WorkerHandle& worker, const server::WorkerRequest& request) {
      notified_.push_back(request.kind);
      worker.notify(request);
    };
    root_ = Gtk::make_managed<RootApp>(state_, std::move(options));
    // The first key is set while the root is being constructed, before anyone can connect to its
    // signal, so it is added by hand. From here on homes_ holds the whole sequence of homes,
    // beginning with "opening" or "login-".
    homes_.push_back(root_->homeKey());
    root_->signalHomeShown().connect([this](const std::string& key) { homes_.push_back(key); });
    show(*root_);
    return *root_;
  }

  // Stops the open session and waits until it has closed, then takes the root out of the window.
  void closeRoot() {
    // Makes the call harmless when no root is up: on the first pass of a case loop, and in
    // TearDown after a test that has already closed its own.
    if (!root_) return;
    bool stopped = false;
    root_->host().stopSession([&] { stopped = true; });
    // Both conditions are needed: the callback speaks for the session being stopped, the count
    // also covers sessions replaced earlier that are still closing. A later root on the same
    // folders could otherwise find the account still locked.
    EXPECT_TRUE(waitFor([&] { return stopped && root_->host().closingCount() == 0; }));
    gtk_widget_destroy(GTK_WIDGET(root_->gobj()));
    root_ = nullptr;
  }

  bool waitFor(const std::function<bool()>& predicate) { return test::waitUntil(predicate, kGuardMs); }
  // Compares only the start, since a key goes on after the prefix: a login key carries its
  // message, as in "login-" plus the reason. The widget is checked too, so that callers may use
  // home() right away.
  bool waitForHome(const std::string& prefix) {
    return waitFor([&] { return startsWith(root_->homeKey(), prefix) && root_->home() != nullptr; });
  }
  bool shellShown() { return waitForHome("shell-"); }

  // Reads from the container of the current frame, so it works only while a session is open; on
  // the login screen the read throws std::logic_error. Call it afresh after each change of home.
  const session::AccountActions& actions() { return *root_->frameScope()->read(session::accountActionsProvider); }

  // Sends a window-manager event and waits until it has been delivered to listeners.
  void sendWindowEvent(const std::string& name) {
    bool delivered = false;
    // A second listener on the channel the root listens to. It shows that the event has gone
    // through the messenger, which a test expecting no reaction could not otherwise know.
    ChannelListener probe(core::window::kChannel, [&](const Json& event) {
      if (event.value("event", std::string()) == name) delivered = true;
    });
    const std::string json = Json{{"event", name}}.dump();
    qv_messenger_send_event(messenger_, core::window::kChannel, json.c_str());
    ASSERT_TRUE(waitFor([&] { return delivered; }));
    // The probe may hear the event before the other listeners do, so the loop runs until idle to
    // let them and whatever they queued finish.
    test::waitForIdle();
  }

  Json requestsTo(const std::string& path) {
    // Starts as an explicit array, so that size() is 0 and not an error of type when no request
    // matched.
    Json found = Json::array();
    for (const Json& r : server_.requests()) {
      if (r.value("path", "") == path) found.push_back(r);
    }
    return found;
  }

  SharedManualClock clock_;
  ScopedClock scopedClock_;
  test::TestServer server_;
  // Declared before state_, so it is destroyed after it: the state lets go of its files before the
  // folder is removed.
  qv::test::TempFolder dir_{"qv-root"};
  QvMessenger* messenger_ = nullptr;
  std::shared_ptr<core::AppState> state_;
  StoredSession account_;
  // Not owned here: the widget is managed by its container and destroyed in closeRoot, which also
  // resets this to null.
  RootApp* root_ = nullptr;
  // Every home key seen so far, in order. It is not cleared between roots, so a test that builds
  // several sees them all in one list.
  std::vector<std::string> homes_;
  std::vector<std::string> notified_;
};

TEST_F(RootAppTest, AnActiveAccountWithAPinOpensBehindTheLockAndNeverShowsTheShell) {
  saveActive(account_, "2468");
  RootApp& root = makeRoot();
  // The opening page came first; the lock may already be up once the window has been shown.
  EXPECT_EQ(homes_.front(), "opening");

  ASSERT_TRUE(waitForHome("lock-"));
  EXPECT_NE(dynamic_cast<security::PinLockScreen*>(root.home()), nullptr);
  ASSERT_NE(root.host().session(), nullptr);
  EXPECT_EQ(root.host().home(), SessionHost::Home::locked);
  test::waitForIdle();
  screenshot("root_pin_lock");
  for (const std::string& key : homes_) EXPECT_FALSE(startsWith(key, "shell-")) << key;
  // Comparing the whole list, not just the last entry, also catches a home that was announced
  // twice or shown briefly in between.
  EXPECT_EQ(homes_, (std::vector<std::string>{"opening", root.homeKey()}));
}

TEST_F(RootAppTest, AnActiveAccountWithoutAPinOpensTheShellInItsOwnFrame) {
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  EXPECT_EQ(homes_, (std::vector<std::string>{"opening", root.homeKey()}));
  // The frame key joins the session's identity and the language, so a change of either gives a new
  // frame. Without a session the first part is "login", as in "login|vi".
  EXPECT_EQ(root.frameKey(), root.host().sessionIdentity() + "|vi");
  ASSERT_NE(root.home(), nullptr);
  EXPECT_EQ(root.home()->get_name(), root.homeKey());
  EXPECT_EQ(root.frameScope()->read(session::sessionProvider), root.host().session());
  test::waitForIdle();
  screenshot("root_shell");
}

TEST_F(RootAppTest, WithoutAnActiveAccountTheLoginScreenShows) {
  RootApp& root = makeRoot();
  // There is no wait here: with no active account there is nothing to open, so the login screen
  // must be in place as soon as the root is built.
  EXPECT_EQ(root.homeKey(), "login-");
  EXPECT_NE(dynamic_cast<signin::LoginScreen*>(root.home()), nullptr);
  EXPECT_EQ(root.frameKey(), "login|vi");
  EXPECT_EQ(root.host().session(), nullptr);
}

TEST_F(RootAppTest, AnAccountThatCannotOpenShowsTheLoginScreenWithTheReason) {
  saveActive(account_);
  // The same account already open (as by a second instance) holds the account's lock.
  std::unique_ptr<session::AccountSession> other;
  bool answered = false;
  // Opens the account directly, outside any root, on the same folders that makeRoot will use. As
  // long as this session lives, the root's own attempt must be refused.
  session::AccountSession::open(account_, session::OpenOptions{supportFolder(), cacheFolder()},
                                [&](std::unique_ptr<session::AccountSession> s, std::string) {
                                  other = std::move(s);
                                  answered = true;
                                });
  ASSERT_TRUE(waitFor([&] { return answered; }));
  ASSERT_NE(other, nullptr);

  RootApp& root = makeRoot();
  const std::string expected = "Không mở được dữ liệu trên máy: " + session::accountInUseText();
  ASSERT_TRUE(waitForHome("login-"));
  EXPECT_EQ(root.host().loginMessage(), expected);
  // The message is part of the login key, so the same screen with another reason counts as another
  // home.
  EXPECT_EQ(homes_, (std::vector<std::string>{"opening", "login-" + expected}));
  EXPECT_NE(test::findByText(&root, expected), nullptr);

  bool closed = false;
  // The callback writes to a local variable, so the test must wait for it before leaving the
  // scope; closing also gives the account's lock back.
  other->close([&] { closed = true; });
  ASSERT_TRUE(waitFor([&] { return closed; }));
}

TEST_F(RootAppTest, RootOnlyHoldersFailOutsideASessionsContainer) {
  RootApp& root = makeRoot();
  struct Case {
    const char* where;
    Scope* scope;
  };
  const Case places[] = {{"the process's root scope", &core::rootScope()}, {"the login screen's container", root.frameScope()}};
  // Turns the exception into its text so that both scopes can be checked by plain comparison. A
  // read that succeeds yields "no failure", which then shows up in the mismatch.
  auto failure = [](const std::function<void()>& read) -> std::string {
    try {
      read();
    } catch (const std::logic_error& e) {
      return e.what();
    }
    return "no failure";
  };
  for (const Case& place : places) {
    SCOPED_TRACE(place.where);
    EXPECT_EQ(failure([&] { place.scope->read(session::sessionProvider); }), "sessionProvider phải được override");
    EXPECT_EQ(failure([&] { place.scope->read(session::logoutProvider); }), "logoutProvider phải được override");
    EXPECT_EQ(failure([&] { place.scope->read(session::accountActionsProvider); }),
              "accountActionsProvider phải được override");
  }
  // What the root supplies at all times.
  EXPECT_EQ(root.frameScope()->read(session::themeModeProvider), root.host().themeMode());
  EXPECT_EQ(root.frameScope()->read(session::chatWallpaperProvider), root.host().wallpaper());
  EXPECT_EQ(root.frameScope()->read(core::authStoreProvider), state_);
}

TEST_F(RootAppTest, APasswordSignInOnTheLoginScreenOpensTheAccountOnlyWhenTheServerAccepts) {
  RootApp& root = makeRoot();
  ASSERT_TRUE(waitForHome("login-"));
  auto* screen = dynamic_cast<signin::LoginScreen*>(root.home());
  ASSERT_NE(screen, nullptr);
  screen->selectServer(server_.baseUrl());

  // The refusal is scripted for one request only. The second submit, to the same path, gets the
  // server's normal answer and succeeds.
  server_.script(Json::array(
      {{{"path", "/api/v1/app/api"}, {"times", 1}, {"status", 401}, {"body", {{"message", "Sai mật khẩu rồi"}}}}}));
  screen->loginEntry().set_text("lan@example.vn");
  screen->passwordEntry().set_text("wrong");
  screen->submit();
  ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
  // The server's own message reaches the screen unchanged. The same screen object is used again
  // below, because a refused login doesn't replace the home.
  EXPECT_EQ(screen->error(), "Sai mật khẩu rồi");
  EXPECT_EQ(root.host().session(), nullptr);
  EXPECT_EQ(root.host().home(), SessionHost::Home::signedOut);
  EXPECT_FALSE(state_->lastLoginFor(server_.baseUrl())) << "a refused login stores nothing";

  screen->passwordEntry().set_text("secret");
  screen->submit();
  ASSERT_TRUE(shellShown());
  ASSERT_NE(root.host().session(), nullptr);
  // This id comes from the server's answer; the fixture's account_ with id "1" plays no part in
  // this test.
  EXPECT_EQ(root.host().session()->account().userId, "42");
  EXPECT_EQ(root.host().home(), SessionHost::Home::working) << "a fresh login opens unlocked";
  EXPECT_EQ(state_->currentServer(), server_.baseUrl());
  EXPECT_EQ(state_->lastLoginFor(server_.baseUrl()), "lan@example.vn");
  EXPECT_EQ(state_->activeKey(), root.host().session()->account().key());
}

TEST_F(RootAppTest, AnErrorRecordedBeforeSignInIsWrittenToTheAccountsUiLog) {
  RootApp& root = makeRoot();
  core::DiagnosticLog::instance().record("platform", "lỗi trước khi đăng nhập", "", false);
  // No account is open, so there is no file to write to and the entry waits in memory. Opening the
  // session must hand it over, which the checks on the early buffer and on the file confirm from
  // both ends.
  EXPECT_EQ(core::DiagnosticLog::instance().logFile(), nullptr);

  root.host().signIn(account_);
  ASSERT_TRUE(shellShown());
  const std::filesystem::path uiLog = foldersOf(account_).logsDir() / "ui.log";
  EXPECT_EQ(core::DiagnosticLog::instance().logsFolder(), foldersOf(account_).logsDir().string());
  EXPECT_EQ(core::DiagnosticLog::instance().userId(), "1");
  EXPECT_EQ(core::DiagnosticLog::instance().userName(), "Người dùng thử");
  EXPECT_EQ(core::DiagnosticLog::instance().serverHost(), "127.0.0.1");
  EXPECT_TRUE(core::DiagnosticLog::instance().earlyBuffer().empty());
  // The file is polled because the text may reach the disk after the shell is already showing.
  ASSERT_TRUE(test::waitUntil([&] { return readFile(uiLog).find("lỗi trước khi đăng nhập") != std::string::npos; },
                              kGuardMs))
      << readFile(uiLog);
  EXPECT_NE(readFile(uiLog).find("[platform]"), std::string::npos) << readFile(uiLog);
}

TEST_F(RootAppTest, WindowFocusAsksTheOpenWorkerToResumeOnce) {
  RootApp& root = makeRoot();
  sendWindowEvent("focus");
  EXPECT_TRUE(notified_.empty()) << "no session, no worker to tell";

  root.host().signIn(account_);
  ASSERT_TRUE(shellShown());
  sendWindowEvent("blur");
  // Covers two things: losing focus tells the worker nothing, and neither does opening the
  // session. The one "resume" expected below can therefore come only from the second focus event.
  EXPECT_TRUE(notified_.empty());
  sendWindowEvent("focus");
  EXPECT_EQ(notified_, std::vector<std::string>{server::request_kind::kResume});
}

TEST_F(RootAppTest, RenewedTokensBecomeTheCurrentAccountAndAreSaved) {
  account_.accessExpiresAt = 0;  // expired: the worker renews before its first call
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  std::optional<server::Outcome> answer;
  root.host().session()->worker().call(
      server::apiRequest("ping", Json::object(), std::string("api/v1/app/api-worker")),
      [&](server::Outcome outcome) { answer = std::move(outcome); });
  // The answer to the call and the renewed tokens reach the root separately, so neither implies
  // the other; the test waits for both.
  ASSERT_TRUE(waitFor([&] { return answer.has_value() && root.host().currentAccount()->accessToken == "acc-2"; }));
  EXPECT_EQ(root.host().currentAccount()->refreshToken, "ref-2");
  EXPECT_EQ(root.host().session()->account().accessToken, "acc-1") << "the record it was opened with stays";
  // Saving comes after the change in memory, so the stored account is polled and not compared at
  // once.
  ASSERT_TRUE(waitFor([&] { return state_->activeAccount() && state_->activeAccount()->accessToken == "acc-2"; }));
}

TEST_F(RootAppTest, WorkerLogLinesGoToStandardOutputFolded) {
  std::vector<std::string> printed;
  // The sink writes to the local vector, so it must be put back before that vector goes out of
  // scope.
  DebugPrintSink previous = setDebugPrintSink([&](std::string_view line) { printed.emplace_back(line); });
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  // Drops what was printed while the session was opening, so that only the events sent below are
  // counted.
  printed.clear();
  // Ten equal lines become one line plus a note that it was repeated 9 times. The note comes out
  // when a different line arrives, which is why another event follows the loop.
  for (int i = 0; i < 10; ++i) root.host().onWorkerEvent(server::WorkerEvent::workerError("Mất kết nối máy chủ"));
  root.host().onWorkerEvent(server::WorkerEvent::workerError("Đã kết nối máy chủ"));
  // Lines are printed with a delay; restoring the sink before the queue is empty would send the
  // last ones elsewhere.
  ASSERT_TRUE(waitFor([&] { return debugPrintPending() == 0; }));
  setDebugPrintSink(previous);
  std::vector<std::string> worker;
  for (const std::string& line : printed) {
    if (startsWith(line, "[worker] ")) worker.push_back(line);
  }
  EXPECT_EQ(worker, (std::vector<std::string>{"[worker] Mất kết nối máy chủ\n", "[worker] (lặp lại 9 lần)\n",
                                              "[worker] Đã kết nối máy chủ\n"}));
}

TEST_F(RootAppTest, LockNowLocksOnlyAnAccountWithAPin) {
  struct Case {
    const char* name;
    std::string pin;
    std::string homeAfter;
  };
  // The case without a PIN has to come first: saveActive doesn't remove a PIN, so one set by an
  // earlier case would still be there.
  const Case cases[] = {{"without a PIN nothing happens", "", "shell-"}, {"with a PIN the lock shows", "1357", "lock-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeRoot();
    saveActive(account_, c.pin);
    RootApp& root = makeRoot();
    // Opened unlocked either way: as after a fresh login.
    root.host().unlock();
    ASSERT_TRUE(shellShown());
    const std::string shell = root.homeKey();
    actions().lockNow();
    // In the case without a PIN the shell is already showing and the next wait would succeed at
    // once. Running until idle first gives a wrong lock time to appear.
    test::waitForIdle();
    ASSERT_TRUE(waitForHome(c.homeAfter));
    if (c.homeAfter == "shell-") {
      // An equal key shows that the shell was left alone, not locked and built anew.
      EXPECT_EQ(root.homeKey(), shell);
      EXPECT_FALSE(root.host().locked());
    } else {
      EXPECT_NE(dynamic_cast<security::PinLockScreen*>(root.home()), nullptr);
      root.host().unlock();
      ASSERT_TRUE(waitForHome("shell-"));
    }
  }
}

TEST_F(RootAppTest, ALoginLocksOnlyWhenItBringsBackTheSavedTokensOfAnAccountWithAPin) {
  struct Case {
    const char* name;
    std::string pin;
    bool sameTokens;
    std::string home;
  };
  const Case cases[] = {
      {"same tokens, PIN set", "1357", true, "lock-"},
      {"new tokens, PIN set", "1357", false, "shell-"},
      {"same tokens, no PIN", "", true, "shell-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeRoot();
    bool cleared = false;
    // Clears what an earlier case stored, since the last case needs an account without a PIN and
    // saveActive with an empty one would keep it.
    state_->removePin(account_, [&](const std::string&) { cleared = true; });
    ASSERT_TRUE(waitFor([&] { return cleared || !state_->hasPin(account_); }));
    saveActive(account_, c.pin);
    bool inactive = false;
    // The account stays saved with its tokens but is no longer the active one, so the root starts
    // on the login screen while there is still something to compare the login with.
    state_->clearActive([&](const std::string&) { inactive = true; });
    ASSERT_TRUE(waitFor([&] { return inactive; }));
    RootApp& root = makeRoot();
    ASSERT_EQ(root.homeKey(), "login-");
    StoredSession login = account_;
    // Only the access token differs ("acc-new" against the saved "acc-1"); the refresh token stays
    // "ref-1". That alone must be enough for the login to count as fresh and open unlocked.
    if (!c.sameTokens) login.accessToken = "acc-new";
    root.host().signIn(login);
    ASSERT_TRUE(waitForHome(c.home));
    EXPECT_EQ(state_->activeKey(), account_.key());
  }
}

TEST_F(RootAppTest, ASwitchToAnAccountSavedWithoutTokensShowsTheLoginScreenForIt) {
  struct Case {
    StoredSession target;
    std::string message;
  };
  // The message names the account, and falls back to the e-mail address when the name is empty, as
  // for id "8".
  const Case cases[] = {
      {makeAccount("7", "Trần Bình", "binh@example.vn", false), "Đăng nhập lại Trần Bình."},
      {makeAccount("8", "", "an@example.vn", false), "Đăng nhập lại an@example.vn."},
  };
  saveActive(account_);
  RootApp& root = makeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The first case ends without a session, so the second one signs in again before it can switch
    // away.
    if (!root.host().session()) root.host().signIn(account_);
    ASSERT_TRUE(shellShown());
    actions().switchTo(c.target);
    ASSERT_TRUE(waitForHome("login-"));
    EXPECT_EQ(root.host().loginMessage(), c.message);
    EXPECT_NE(dynamic_cast<signin::LoginScreen*>(root.home()), nullptr);
    EXPECT_NE(test::findByText(&root, c.message), nullptr);
    EXPECT_EQ(state_->activeKey(), std::nullopt);
    // One account, not two: a target without tokens is shown on the login screen but not added to
    // the saved list.
    EXPECT_EQ(state_->accounts().size(), 1u) << "the open account stays saved";
    ASSERT_TRUE(waitFor([&] { return root.host().closingCount() == 0; }));
  }
  screenshot("root_switch_login");
}

TEST_F(RootAppTest, ASwitchToTheOpenAccountDoesNothingAndToAUsableOneOpensIt) {
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  const std::string identity = root.host().sessionIdentity();
  actions().switchTo(account_);
  test::waitForIdle();
  EXPECT_EQ(root.host().sessionIdentity(), identity);

  const StoredSession other = makeAccount("2", "Lê Chi", "chi@example.vn", true);
  actions().switchTo(other);
  // Waiting for the shell alone would pass at once on the old account's shell, so the user id is
  // checked first.
  ASSERT_TRUE(waitFor([&] { return root.host().session() && root.host().session()->userId() == "2"; }));
  ASSERT_TRUE(shellShown());
  EXPECT_NE(root.host().sessionIdentity(), identity);
  EXPECT_EQ(state_->activeKey(), other.key());
  EXPECT_EQ(state_->accounts().size(), 2u);
}

TEST_F(RootAppTest, ChoicesOfThemeAndWallpaperAreStoredAtOnce) {
  RootApp& root = makeRoot();
  root.host().themeMode()->set(core::ThemeMode::dark);
  // The state changes within the call itself; the file app_state.json follows later and is polled
  // further down.
  EXPECT_EQ(state_->themeMode(), "dark");
  EXPECT_EQ(ui::installedBrightness(), ui::Brightness::dark);

  core::ChatBackground background;
  background.preset = core::ChatWallpaper::lua;
  background.animate = true;
  background.image = (dir_.path() / "nen.png").string();
  background.dim = 0.5;
  root.host().wallpaper()->set(background);
  EXPECT_EQ(state_->chatBackground(), background);

  const Json expected = {{"preset", "lua"}, {"animate", true}, {"image", *background.image}, {"dim", 0.5}};
  auto stored = [&] {
    // Parsing without exceptions gives a discarded value for a missing or half-written file. That
    // is not an object, so the condition is simply false and the poll goes on.
    Json file = Json::parse(readFile(supportFolder() / "app_state.json"), nullptr, false);
    return file.is_object() && file.value("theme_mode", "") == "dark" && file.value("chat_background", Json()) == expected;
  };
  EXPECT_TRUE(waitFor(stored)) << readFile(supportFolder() / "app_state.json");
  root.host().themeMode()->set(core::ThemeMode::light);
  EXPECT_EQ(ui::installedBrightness(), ui::Brightness::light);
}

// The start-up installs a theme before the root is built; the root still starts in the theme its
// own state asks for, whichever was installed.
TEST_F(RootAppTest, TheRootStartsInItsStatesThemeWhateverWasInstalledBefore) {
  const std::pair<const char*, ui::Brightness> cases[] = {{"dark", ui::Brightness::dark},
                                                          {"light", ui::Brightness::light}};
  for (const auto& [mode, brightness] : cases) {
    // Each wanted theme is tried over both installed ones, four runs in all. The mixed pairs, such
    // as "dark" over light, are those that fail if the root leaves the installed theme alone.
    for (const ui::Brightness before : {ui::Brightness::light, ui::Brightness::dark}) {
      bool saved = false;
      state_->setThemeMode(mode, [&](const std::string&) { saved = true; });
      ASSERT_TRUE(waitFor([&] { return saved; }));
      ui::installAppTheme(before);
      makeRoot();
      EXPECT_EQ(ui::installedBrightness(), brightness) << mode << " over " << static_cast<int>(before);
      closeRoot();
    }
  }
}

TEST_F(RootAppTest, ALanguageChangeBuildsTheShellAnew) {
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  Scope* scope = root.frameScope();
  // Tells when the old shell is really destroyed. Comparing pointers would not do, as a new widget
  // may get the same address.
  WidgetGuard oldShell(*root.home());
  core::applyAppLanguage("en");
  ASSERT_TRUE(waitFor([&] { return !oldShell.alive() && root.home() != nullptr; }));
  EXPECT_TRUE(startsWith(root.homeKey(), "shell-"));
  EXPECT_EQ(root.frameKey(), root.host().sessionIdentity() + "|en");
  EXPECT_EQ(root.frameScope(), scope) << "the account's container stays";
  EXPECT_EQ(state_->language(), "en");
  // Puts the language back, since other tests expect frame keys that end in "|vi".
  core::applyAppLanguage("vi");
  ASSERT_TRUE(waitFor([&] { return root.frameKey() == root.host().sessionIdentity() + "|vi"; }));
}

TEST_F(RootAppTest, ASessionEndedByTheServerShowsTheLoginScreenWithTheReason) {
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  // Both ends: a socket the worker had not yet seen come up may still be dropped for a fresh one.
  ASSERT_TRUE(test::waitUntil([&] {
    return server_.connectedSockets() > 0 && root.host().session() &&
           qv::chat::test::socketConnected(root.host().session()->worker());
  }, kGuardMs));
  // The return value is checked to be above zero, so a lost event fails here and not later as a
  // long wait for the login screen.
  ASSERT_GT(server_.emit("force_logout", Json::array()), 0);

  const std::string reason = auth::sessionEndReasonText("token_revoked");
  ASSERT_TRUE(waitForHome("login-"));
  EXPECT_EQ(root.host().loginMessage(), reason);
  EXPECT_NE(test::findByText(&root, reason), nullptr);
  ASSERT_EQ(state_->accounts().size(), 1u);
  const StoredSession kept = state_->accounts()[0];
  // The account stays in the list with its key and name, so it can be offered for a new login, but
  // both tokens are emptied and it no longer counts as usable.
  EXPECT_EQ(kept.key(), account_.key());
  EXPECT_EQ(kept.name, account_.name);
  EXPECT_TRUE(kept.accessToken.empty());
  EXPECT_TRUE(kept.refreshToken.empty());
  EXPECT_FALSE(kept.isUsable());
  EXPECT_EQ(state_->activeKey(), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return root.host().closingCount() == 0; }));
}

TEST_F(RootAppTest, LoggingOutRemovesTheAccountTellsTheServerAndWipesOnlyWhenAsked) {
  struct Case {
    bool wipe;
    bool foldersRemain;
  };
  const Case cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wipe ? "with wipe" : "keeping the data");
    closeRoot();
    // Empties the request log, so that the count of one logout holds for each case by itself.
    server_.reset();
    saveActive(account_, "1357");
    RootApp& root = makeRoot();
    root.host().unlock();
    ASSERT_TRUE(shellShown());
    // Taken as a copy before the logout, because the session it comes from is gone when the paths
    // are checked.
    const session::AccountFolders folders = root.host().session()->folders();
    actions().logout(c.wipe);
    ASSERT_TRUE(waitForHome("login-"));
    EXPECT_EQ(root.host().loginMessage(), std::nullopt);
    EXPECT_TRUE(state_->accounts().empty());
    EXPECT_FALSE(state_->hasPin(account_));
    // The folders may be looked at only after the session has closed; until then a wipe may not
    // have happened yet.
    ASSERT_TRUE(waitFor([&] { return root.host().closingCount() == 0; }));

    const Json logouts = requestsTo("/api/v1/app/auth/logout");
    ASSERT_EQ(logouts.size(), 1u) << server_.requests().dump();
    // The server is told with the account's own tokens in both places, so they must still be at
    // hand although the account has already been removed from the state.
    EXPECT_EQ(logouts[0]["body"], Json({{"refresh_token", "ref-1"}}));
    EXPECT_EQ(logouts[0]["headers"]["authorization"], "Bearer acc-1");
    EXPECT_EQ(std::filesystem::exists(folders.dataFolder()), c.foldersRemain);
    EXPECT_EQ(std::filesystem::exists(folders.cacheFolder()), c.foldersRemain);
  }
}

TEST_F(RootAppTest, AddingAnAccountClosesTheSessionButKeepsItSaved) {
  saveActive(account_);
  RootApp& root = makeRoot();
  ASSERT_TRUE(shellShown());
  // A table model left live by the account's documents.
  editor::RichTable edited;
  edited.id = "tlive-of-account";
  // The registry is shared by the whole process, so an entry would outlive its account unless
  // closing the session clears it, as checked at the end.
  editor::richTableRegistry().put(edited);
  actions().addAccount();
  ASSERT_TRUE(waitForHome("login-"));
  EXPECT_EQ(root.homeKey(), "login-");
  EXPECT_EQ(state_->activeKey(), std::nullopt);
  ASSERT_EQ(state_->accounts().size(), 1u);
  // Unlike a session ended by the server, this one keeps its tokens: the account can be opened
  // again without a password.
  EXPECT_TRUE(state_->accounts()[0].isUsable());
  ASSERT_TRUE(waitFor([&] { return root.host().closingCount() == 0; }));
  EXPECT_EQ(editor::richTableRegistry().find("tlive-of-account"), nullptr);
}

// Every window the account opened over its shell closes before the lock shows, whether the lock
// comes from the security page's own button or from outside (as an idle lock does) over nested
// dialogs and a form that is still saving.
TEST_F(RootAppTest, TheLockLeavesNoWindowOfTheAccountOpen) {
  struct Case {
    const char* name;
    bool fromPageButton;
  };
  const Case cases[] = {{"the page's Khoá button", true}, {"from outside over nested dialogs", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeRoot();
    saveActive(account_, "1357");
    RootApp& root = makeRoot();
    root.host().unlock();
    ASSERT_TRUE(shellShown());
    shell::openSettingsWindow(*root.home(), core::SettingsSection::privacy);
    security::SecurityPage* securityPage = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        // The settings window is a toplevel of its own, not a child of the root, so it is looked
        // up in the list of all windows. The page pointer stays null while another page is shown,
        // and the wait goes on.
        if (auto* found = dynamic_cast<settings::SettingsWindow*>(w); found && found->get_mapped()) {
          securityPage = dynamic_cast<security::SecurityPage*>(found->panel().shownPage());
        }
      }
      return securityPage != nullptr && securityPage->get_mapped();
    }));
    test::waitForIdle();
    if (c.fromPageButton) {
      Gtk::Widget* lock = test::findByName(securityPage, "Khoá");
      ASSERT_NE(lock, nullptr);
      ASSERT_TRUE(test::click(*lock));
    } else {
      std::optional<bool> formSaved;
      // The save callback never reports a result, so the form stays busy after submit. The lock
      // must be able to close it in that state too.
      auto* form = ui::showFormDialog(
          *securityPage, [](std::function<void()>) { return Gtk::make_managed<Gtk::Label>("PIN"); },
          ui::glyph::check, [](std::function<void(std::optional<std::string>)>) {}, "Mã PIN", {},
          [&](bool saved) { formSaved = saved; });
      form->submit();
      ASSERT_TRUE(form->busy());
      std::optional<bool> confirmed;
      // Opened over the form, which gives three levels above the shell: settings window, form and
      // question.
      ui::showConfirmDialog(*form->get_child(), "Đăng xuất các thiết bị khác?", "", [&](bool yes) { confirmed = yes; });
      test::waitForIdle();
      actions().lockNow();
      // The optionals tell "no answer yet" from "answered no". Each dialog must still report back
      // to its caller when the lock closes it, and the answer must be false, so nothing counts as
      // saved or confirmed.
      ASSERT_TRUE(waitFor([&] { return formSaved.has_value() && confirmed.has_value(); }));
      EXPECT_FALSE(*formSaved);
      EXPECT_FALSE(*confirmed);
    }
    ASSERT_TRUE(waitForHome("lock-"));
    test::waitForIdle();
    std::vector<std::string> mapped;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The test's own window is left out, since it holds the lock screen. Titles and accessible
      // names are collected so that a failure says which window stayed open.
      if (w != &window() && w->get_mapped()) mapped.push_back(w->get_title() + " / " + test::accessibleName(*w));
    }
    EXPECT_TRUE(mapped.empty()) << testing::PrintToString(mapped);
    screenshot(std::string("root_lock_closes_windows_") + (c.fromPageButton ? "button" : "outside"));
  }
}

}  // namespace
}  // namespace qv::root
