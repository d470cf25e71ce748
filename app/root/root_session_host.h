// The root's state: the one account session open at a time, what the window shows for it, the
// state containers handed to the screens, and the theme mode and chat wallpaper of the process.
// Every operation runs on the interface thread and only changes state (the root rebuilds on the
// next idle), so screens may call them from their own handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/auth/auth_sign_in.h"
#include "app/core/core_app_state.h"
#include "app/core/core_stored_session.h"
#include "app/root/root_worker_log.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::server {
struct WorkerEvent;
struct WorkerRequest;
}  // namespace qv::server

namespace qv::root {

struct HostOptions {
  // Where accounts keep their folders; empty members: the platform's folders.
  session::OpenOptions folders;
  // Sends a one-way request to the open session's worker; empty: WorkerHandle::notify.
  std::function<void(server::WorkerHandle& worker, const server::WorkerRequest& request)> notifyWorker;
};

class SessionHost {
 public:
  enum class Home { opening, signedOut, locked, working };

  SessionHost(std::shared_ptr<core::AppState> appState, HostOptions options = {});
  // Disposes the containers; an open session is torn down with them (nothing waits for it).
  ~SessionHost();
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;

  // ---- What the window shows
  Home home() const;
  // "opening", "login-" + message, "lock-" + identity, or "shell-" + identity.
  std::string homeKey() const;
  // The session's identity, or "login" without one; then "|" and the language code.
  std::string frameKey() const;
  // Differs between any two sessions of the process; "" while none is open.
  std::string sessionIdentity() const;

  session::AccountSession* session() const { return session_.get(); }
  const std::optional<core::StoredSession>& currentAccount() const { return currentAccount_; }
  const std::optional<std::string>& loginMessage() const { return loginMessage_; }
  bool opening() const { return opening_; }
  bool locked() const { return locked_; }
  const std::shared_ptr<core::AppState>& appState() const { return appState_; }
  const std::shared_ptr<session::ThemeModeNotifier>& themeMode() const { return themeMode_; }
  const std::shared_ptr<session::WallpaperNotifier>& wallpaper() const { return wallpaper_; }
  // Sessions whose closing has not finished yet.
  std::size_t closingCount() const { return closing_->sessions.size(); }

  // The state container for what is shown now: the open session's (made at its first use, with
  // the account handed to the diagnostic log), else the one without a session.
  Scope& container();

  // Runs after every state change; the root schedules its rebuild there.
  void setChangedListener(std::function<void()> listener) { changed_ = std::move(listener); }
  // Rebuilds the frame at once; run before a session's container goes, so no screen of it is left.
  void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  // ---- Session operations
  // Opens the account (the opening page shows meanwhile); locked when lock is set and the account
  // has a PIN. A failure shows the login screen with "Không mở được dữ liệu trên máy: {e}".
  void startSession(core::StoredSession account, bool lock = true);
  // Opens a signed-in account, the end of every sign-in: locked only when the saved list already
  // holds this key with the same three tokens (and the account has a PIN).
  void signIn(core::StoredSession account);
  // No more events, no current session (the login screen or opening page shows); then, after the
  // frame was rebuilt, the session's container is disposed and the session closed; done after.
  void stopSession(std::function<void()> done = {});
  // The open worker's events: its log lines go to stdout, folded. Renewals and the end of the
  // login reach the host through the session's own events.
  void onWorkerEvent(const server::WorkerEvent& event);
  // Only while a session is open: stop, forget the account's tokens, show the reason's text.
  void onSessionEnded(const std::string& reasonText);
  // Stop, remove the account (and its PIN), wipe its folders when asked, show an empty login
  // screen, then tell the server; done when all that is over.
  void signOut(bool wipe, std::function<void()> done = {});
  // Stop, clear the active account; the account stays saved; an empty login screen.
  void closeSession();
  void switchAccount(const core::StoredSession& account);
  // Only with a current account that has a PIN.
  void lockNow();
  void unlock();
  // The main window gained the focus: a ResumeRequest to the open worker, nothing without one.
  void windowFocused();

  // What screens of the open session may do with the accounts.
  std::shared_ptr<const session::AccountActions> accountActions();
  // How the login screen signs in: a password sign-in or a ready account, both opened by signIn.
  std::shared_ptr<auth::SignInActions> signInActions();

 private:
  // Sessions on their way out, and openings still under way: a new opening waits for both, since
  // an account's lock file is held until its session has closed.
  struct Closing {
    std::vector<std::shared_ptr<session::AccountSession>> sessions;
    int openings = 0;
    std::vector<std::function<void()>> waiters;  // run once nothing closes or opens
    bool idle() const { return sessions.empty() && openings == 0; }
    void settle();
  };

  void changed();
  std::unique_ptr<session::AccountSession> detach();
  // Disposes the detached session's container after the frame went, then runs finish on the
  // session (close or sign-out), which calls its argument when done.
  void retire(std::unique_ptr<session::AccountSession> old,
              std::function<void(session::AccountSession&, std::function<void()>)> finish,
              std::function<void()> done);
  void whenNothingCloses(std::function<void()> fn);
  void opened(std::uint64_t attempt, core::StoredSession account, std::unique_ptr<session::AccountSession> session,
              const std::string& error);
  Scope& buildAccountScope();
  // What every container gives, with or without a session: theme mode, wallpaper, the state file.
  void addProcessOverrides(std::vector<HolderOverride>& overrides) const;

  std::shared_ptr<core::AppState> appState_;
  HostOptions options_;
  std::unique_ptr<session::AccountSession> session_;
  std::optional<core::StoredSession> currentAccount_;
  int workerListener_ = -1;
  bool opening_ = false;
  std::optional<std::string> loginMessage_;
  std::shared_ptr<session::ThemeModeNotifier> themeMode_;
  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  bool locked_ = false;
  WorkerLogFolding workerLog_;

  std::uint64_t sessionSerial_ = 0;  // counts opened sessions: their identities
  std::uint64_t openAttempt_ = 0;    // only the latest opening may become current
  std::unique_ptr<Scope> noSessionScope_;
  std::unique_ptr<Scope> accountScope_;
  const session::AccountSession* accountScopeFor_ = nullptr;  // the session accountScope_ was made for
  std::shared_ptr<const session::AccountActions> actions_;
  std::shared_ptr<auth::SignInActions> signInActions_;
  std::vector<std::shared_ptr<Scope>> retiredScopes_;

  std::shared_ptr<Closing> closing_ = std::make_shared<Closing>();
  std::function<void()> changed_;
  std::function<void()> redraw_;
  Subscription themeStore_;
  Subscription wallpaperStore_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::root
