#include "app/root/root_session_host.h"

#include <glibmm/main.h>
#include <quorvel/engine.h>

#include <utility>

#include "app/ai/assist/reports/reports_dialog.h"
#include "app/ai/platform/hub/ai_hub_page.h"
#include "app/auth/auth_service.h"
#include "app/channels/channels_ui_page.h"
#include "app/core/core_account_server.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_enums.h"
#include "app/core/core_language.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_table.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/logviewer/logviewer_holders.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_ui_sync_page.h"
#include "app/shell/shell_holders.h"
#include "app/tasks/tasks_ui_ask_ai_schedule.h"
#include "engine/toolkit/toolkit_debug_print.h"
#include "platform/clock/platform_clock.h"

namespace qv::root {

namespace {

// Whether a login brings back an account this machine already holds with the very same tokens
// (the same login, as with a remembered QR ticket): only then does its PIN lock it again.
bool sameSavedLogin(const core::AppState& state, const core::StoredSession& account) {
  for (const core::StoredSession& saved : state.accounts()) {
    if (saved.key() == account.key() && saved.refreshToken == account.refreshToken &&
        saved.accessToken == account.accessToken && saved.legacyToken == account.legacyToken) {
      return true;
    }
  }
  return false;
}

void closeOnly(session::AccountSession& session, std::function<void()> finished) { session.close(std::move(finished)); }

}  // namespace

SessionHost::SessionHost(std::shared_ptr<core::AppState> appState, HostOptions options)
    : appState_(std::move(appState)), options_(std::move(options)) {
  themeMode_ = std::make_shared<session::ThemeModeNotifier>(
      core::enumFromName(appState_->themeMode(), core::ThemeMode::system));
  wallpaper_ = std::make_shared<session::WallpaperNotifier>(appState_->chatBackground());
  themeStore_ = themeMode_->listen(
      [this](const core::ThemeMode& mode) { appState_->setThemeMode(std::string(core::enumName(mode))); });
  wallpaperStore_ =
      wallpaper_->listen([this](const core::ChatBackground& background) { appState_->setChatBackground(background); });
}

SessionHost::~SessionHost() {
  *alive_ = false;
  if (session_ && workerListener_ >= 0) session_->worker().unlistenEvents(workerListener_);
  if (accountScope_) accountScope_->dispose();
  accountScope_.reset();
  if (noSessionScope_) noSessionScope_->dispose();
  noSessionScope_.reset();
}

// ---- What the window shows

SessionHost::Home SessionHost::home() const {
  if (session_) return locked_ && currentAccount_ ? Home::locked : Home::working;
  return opening_ ? Home::opening : Home::signedOut;
}

std::string SessionHost::homeKey() const {
  switch (home()) {
    case Home::opening:
      return "opening";
    case Home::signedOut:
      return "login-" + loginMessage_.value_or("");
    case Home::locked:
      return "lock-" + sessionIdentity();
    case Home::working:
      break;
  }
  return "shell-" + sessionIdentity();
}

std::string SessionHost::frameKey() const {
  return (session_ ? sessionIdentity() : std::string("login")) + "|" + core::currentLanguageCode();
}

std::string SessionHost::sessionIdentity() const {
  if (!session_) return "";
  return session_->account().key() + "#" + std::to_string(sessionSerial_);
}

Scope& SessionHost::container() {
  if (session_) {
    if (accountScope_ && accountScopeFor_ == session_.get()) return *accountScope_;
    return buildAccountScope();
  }
  if (!noSessionScope_) {
    // Only before the first account opens: afterwards the last account's "ui.log" stays in use.
    core::DiagnosticLog::instance().clearAccount();
    std::vector<HolderOverride> overrides;
    addProcessOverrides(overrides);
    noSessionScope_ = std::make_unique<Scope>(core::rootScope(), std::move(overrides));
  }
  return *noSessionScope_;
}

void SessionHost::addProcessOverrides(std::vector<HolderOverride>& overrides) const {
  overrides.push_back(override(session::themeModeProvider, themeMode_));
  overrides.push_back(override(session::chatWallpaperProvider, wallpaper_));
  overrides.push_back(override(core::authStoreProvider, appState_));
  overrides.push_back(override(logviewer::connectionViewsProvider, &settings::buildSyncStatusViews));
  overrides.push_back(override(channels::aiHubBuilderProvider, &ai::buildAiHubPage));
  overrides.push_back(override(tasks::aiReportScheduleOpenerProvider, &ai::openAiReportScheduleForProject));
}

Scope& SessionHost::buildAccountScope() {
  const core::StoredSession& account = session_->account();
  core::DiagnosticLog::instance().openAccount(session_->folders().logsDir().string(), account.server().host(),
                                              account.userId, account.name);
  std::weak_ptr<bool> alive = alive_;
  auto logout = std::make_shared<std::function<void()>>([this, alive] {
    if (alive.lock()) signOut(false);
  });
  std::vector<HolderOverride> overrides = shell::shellAccountLocals();
  overrides.push_back(override(session::sessionProvider, session_.get()));
  overrides.push_back(override(session::logoutProvider, session::LogoutAction(std::move(logout))));
  overrides.push_back(override(session::accountActionsProvider, accountActions()));
  overrides.push_back(override(core::accountServerBaseProvider, account.baseUrl));
  addProcessOverrides(overrides);
  accountScope_ = std::make_unique<Scope>(core::rootScope(), std::move(overrides));
  accountScopeFor_ = session_.get();
  return *accountScope_;
}

void SessionHost::changed() {
  // While the PIN lock is shown, desktop notices say nothing of what they are about.
  settings::desktopNotifier().setLocked(home() == Home::locked);
  if (changed_) changed_();
}

// ---- Opening and closing

void SessionHost::startSession(core::StoredSession account, bool lock) {
  if (session_) stopSession();
  const std::uint64_t attempt = ++openAttempt_;
  opening_ = true;
  loginMessage_.reset();
  locked_ = lock && appState_->hasPin(account);
  changed();
  std::weak_ptr<bool> alive = alive_;
  whenNothingCloses([this, alive, attempt, account] {
    if (!alive.lock() || attempt != openAttempt_) return;
    std::shared_ptr<Closing> closing = closing_;
    ++closing->openings;
    session::AccountSession::open(
        account, options_.folders,
        [this, alive, closing, attempt, account](std::unique_ptr<session::AccountSession> opened, std::string error) {
          --closing->openings;
          if (alive.lock()) {
            this->opened(attempt, account, std::move(opened), error);
          } else if (opened) {
            // The root has gone: nobody will use this session.
            std::shared_ptr<session::AccountSession> orphan(std::move(opened));
            orphan->close([orphan] {});
          }
          closing->settle();
        });
  });
}

void SessionHost::opened(std::uint64_t attempt, core::StoredSession account,
                         std::unique_ptr<session::AccountSession> opened, const std::string& error) {
  if (attempt != openAttempt_) {
    // Something else was asked for meanwhile (a stop, another account).
    if (opened) retire(std::move(opened), closeOnly, {});
    return;
  }
  qv_startup_trace("app: account opened");
  if (!opened) {
    loginMessage_ = core::translateText("Không mở được dữ liệu trên máy: {e}", {{"e", error}});
    opening_ = false;
    changed();
    return;
  }
  currentAccount_ = account;
  session_ = std::move(opened);
  ++sessionSerial_;
  std::weak_ptr<bool> alive = alive_;
  // The session reads renewals and the end of the login from the worker's events itself; once
  // detached, what it still hears while closing is no longer the root's.
  const session::AccountSession* which = session_.get();
  session_->listen(session::SessionEvents{
      [this, alive, which](const core::StoredSession& renewed) {
        if (!alive.lock() || session_.get() != which) return;
        currentAccount_ = renewed;
        appState_->setActiveAccount(renewed);  // not awaited
      },
      [this, alive, which](const std::string&, const std::string& text) {
        if (alive.lock() && session_.get() == which) onSessionEnded(text);
      }});
  workerListener_ = session_->worker().listenEvents([this, alive](const server::WorkerEvent& event) {
    if (alive.lock()) onWorkerEvent(event);
  });
  appState_->setActiveAccount(account);
  const session::AccountFolders& folders = session_->folders();
  core::setOpenableFolders({folders.dataFolder(), folders.cacheFolder(), folders.mediaRoot()});
  opening_ = false;
  changed();
}

void SessionHost::signIn(core::StoredSession account) {
  const bool lock = sameSavedLogin(*appState_, account);
  stopSession();
  startSession(std::move(account), lock);
}

std::unique_ptr<session::AccountSession> SessionHost::detach() {
  if (opening_) {
    ++openAttempt_;  // an opening under way is dropped when it completes
    opening_ = false;
  }
  if (!session_) return nullptr;
  if (workerListener_ >= 0) session_->worker().unlistenEvents(workerListener_);
  workerListener_ = -1;
  std::unique_ptr<session::AccountSession> old = std::move(session_);
  core::setOpenableFolders({});
  changed();
  return old;
}

void SessionHost::stopSession(std::function<void()> done) {
  std::unique_ptr<session::AccountSession> old = detach();
  if (!old) {
    if (done) done();
    return;
  }
  retire(std::move(old), closeOnly, std::move(done));
}

void SessionHost::retire(std::unique_ptr<session::AccountSession> old,
                         std::function<void(session::AccountSession&, std::function<void()>)> finish,
                         std::function<void()> done) {
  std::shared_ptr<session::AccountSession> session(std::move(old));
  std::shared_ptr<Closing> closing = closing_;
  closing->sessions.push_back(session);
  // The container goes with its session instead of staying in use until the next session opens:
  // its derived holders hold the session's database and worker (API client, watched queries, the
  // connection flag), which must not outlive the close, and the login screen that follows reads
  // only what the container without a session also gives.
  std::shared_ptr<Scope> scope;
  if (accountScope_ && accountScopeFor_ == session.get()) {
    scope = std::move(accountScope_);
    accountScopeFor_ = nullptr;
  }
  std::weak_ptr<bool> alive = alive_;
  // On idle, not now: the caller may be a handler of a widget of the session's own screens.
  Glib::signal_idle().connect_once([this, alive, closing, session, scope, finish, done] {
    // First the frame without the session's screens, so no widget reads the container any more.
    if (alive.lock() && redraw_) redraw_();
    if (scope) {
      scope->dispose();
      // Live table models belong to the account's documents: none may show in the next account.
      editor::richTableRegistry().clear();
      // A window of the session's screens that outlived the frame may still point at it; a
      // disposed scope only answers that it is disposed, so it is kept while the root lives.
      if (alive.lock()) retiredScopes_.push_back(scope);
    }
    finish(*session, [closing, session, done] {
      std::erase(closing->sessions, session);
      if (done) done();
      closing->settle();
    });
  });
}

void SessionHost::Closing::settle() {
  if (!idle()) return;
  std::vector<std::function<void()>> ready;
  ready.swap(waiters);
  for (auto& waiter : ready) waiter();
}

void SessionHost::whenNothingCloses(std::function<void()> fn) {
  if (closing_->idle()) return fn();
  closing_->waiters.push_back(std::move(fn));
}

void SessionHost::onWorkerEvent(const server::WorkerEvent& event) {
  // Connection state, relayed events and progress have listeners of their own.
  if (event.kind != server::WorkerEventKind::workerError) return;
  for (const std::string& line : workerLog_.add(event.data.value("text", std::string()), clock().nowMillis())) {
    debugPrint(line);
  }
}

void SessionHost::onSessionEnded(const std::string& reasonText) {
  if (!session_) return;
  std::optional<core::StoredSession> account = currentAccount_;
  stopSession();
  if (account) appState_->forgetTokens(*account);
  loginMessage_ = reasonText;
  locked_ = false;
  changed();
}

void SessionHost::signOut(bool wipe, std::function<void()> done) {
  std::optional<core::StoredSession> account = currentAccount_;
  if (session_) account = session_->latestAccount();
  std::unique_ptr<session::AccountSession> old = detach();
  if (account) appState_->removeAccount(*account);  // also its PIN
  currentAccount_.reset();
  loginMessage_.reset();
  locked_ = false;
  changed();
  if (old) {
    // The session deletes its folders (when wiping) and tells the server, after closing.
    session::SignOutOptions options{wipe, appState_->deviceId(), nullptr};
    retire(
        std::move(old),
        [options](session::AccountSession& s, std::function<void()> finished) { s.signOut(options, finished); },
        std::move(done));
    return;
  }
  if (account) return auth::AuthService::create(appState_->deviceId())->logout(*account, std::move(done));
  if (done) done();
}

void SessionHost::closeSession() {
  stopSession();
  appState_->clearActive();
  loginMessage_.reset();
  locked_ = false;
  changed();
}

void SessionHost::switchAccount(const core::StoredSession& account) {
  if (session_ && currentAccount_ && currentAccount_->key() == account.key()) return;
  if (account.isUsable()) {
    stopSession();
    startSession(account, true);
    return;
  }
  stopSession();
  appState_->clearActive();
  loginMessage_ = core::translateText("Đăng nhập lại {email}.", {{"email", core::accountDisplayName(account)}});
  locked_ = false;
  changed();
}

void SessionHost::lockNow() {
  if (!currentAccount_ || !appState_->hasPin(*currentAccount_)) return;
  if (locked_) return;
  locked_ = true;
  changed();
}

void SessionHost::unlock() {
  if (!locked_) return;
  locked_ = false;
  changed();
}

void SessionHost::windowFocused() {
  if (!session_) return;
  const server::WorkerRequest resume = server::makeRequest(server::request_kind::kResume);
  if (options_.notifyWorker) return options_.notifyWorker(session_->worker(), resume);
  session_->worker().notify(resume);
}

std::shared_ptr<const session::AccountActions> SessionHost::accountActions() {
  if (actions_) return actions_;
  std::weak_ptr<bool> alive = alive_;
  auto actions = std::make_shared<session::AccountActions>();
  actions->lockNow = [this, alive] {
    if (alive.lock()) lockNow();
  };
  actions->listAccounts = [this, alive] {
    return alive.lock() ? appState_->accounts() : std::vector<core::StoredSession>();
  };
  actions->switchTo = [this, alive](const core::StoredSession& account) {
    if (alive.lock()) switchAccount(account);
  };
  actions->addAccount = [this, alive] {
    if (alive.lock()) closeSession();
  };
  actions->logout = [this, alive](bool wipe) {
    if (alive.lock()) signOut(wipe);
  };
  actions_ = std::move(actions);
  return actions_;
}

std::shared_ptr<auth::SignInActions> SessionHost::signInActions() {
  if (signInActions_) return signInActions_;
  std::weak_ptr<bool> alive = alive_;
  signInActions_ = std::make_shared<auth::SignInActions>(
      appState_, [this, alive](const core::StoredSession& account, auth::SignInDone done) {
        if (alive.lock()) signIn(account);
        // The opening's own failure reaches the next login screen as the login message.
        if (done) done(std::nullopt);
      });
  return signInActions_;
}

}  // namespace qv::root
