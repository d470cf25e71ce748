// The security page of the settings window for the open account: its PIN (set, change, turn
// off, lock now), signing out its other devices, how sessions are protected, where its data lies,
// and logging out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/core_account_paths.h"
#include "app/core/core_app_state.h"
#include "app/core/core_stored_session.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::security {

struct SecurityPageActions {
  std::function<void()> lockNow;           // close the settings window, then lock the account
  std::function<void(bool wipe)> logOut;   // log out, wiping this machine's data or not
};

class SecurityPage : public ui::MessageBarHost {
 public:
  SecurityPage(std::shared_ptr<core::AppState> appState, core::StoredSession session, core::AccountPaths paths,
               SecurityPageActions actions);

  // Asks, then signs out every other session of the account on its server.
  void signOutOtherDevices();
  // Runs action (it answers whether something changed); on true rebuilds and shows successText.
  void runPinAction(std::function<void(std::function<void(bool)>)> action, std::string successText);
  // The PIN dialog; done gets true only when the dialog did something.
  void openPinSetup(bool turnOff, std::function<void(bool)> done);
  // Asks with the log-out dialog; an answer logs out with its wipe choice.
  void confirmAndLogout();

  bool busy() const { return busy_; }
  // The last snackbar text shown, for tests and assistive announcements.
  const std::string& lastNotice() const { return lastNotice_; }
  void rebuild();

 private:
  void notify(const std::string& text);

  std::shared_ptr<core::AppState> appState_;
  core::StoredSession session_;
  core::AccountPaths paths_;
  SecurityPageActions actions_;
  bool busy_ = false;
  std::string lastNotice_;
  Gtk::Box* content_ = nullptr;
};

}  // namespace qv::security
