// The log-out dialog: which account is leaving, and whether its data on this machine is wiped.
#pragma once

#include <functional>
#include <optional>

#include "app/core/core_stored_session.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace Gtk {
class CheckButton;
}

namespace qv::security {

class LogoutDialog : public ui::AnswerDialog<std::optional<bool>> {
 public:
  // savedAccounts: how many accounts this machine keeps. done gets the wipe choice when the user
  // logs out, none when the dialog is cancelled or dismissed.
  LogoutDialog(Gtk::Window* parent, const core::StoredSession& account, int savedAccounts,
               std::function<void(std::optional<bool> wipe)> done);

  bool wipe() const;
  void setWipe(bool wipe);

 private:
  Gtk::CheckButton* check_ = nullptr;
};

LogoutDialog* showLogoutDialog(Gtk::Widget& parent, const core::StoredSession& account, int savedAccounts,
                               std::function<void(std::optional<bool> wipe)> done);

// Asks with the log-out dialog over context for the open account of the scope around it;
// confirming logs out through its account actions with the dialog's wipe choice. Nothing
// without an open account there.
void confirmAndLogout(Gtk::Widget& context);

}  // namespace qv::security
