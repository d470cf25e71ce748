// The log-out dialog: which account is leaving, and whether its data on this machine is wiped.
#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <optional>

#include "app/core/core_stored_session.h"

namespace Gtk {
class CheckButton;
}

namespace qv::security {

class LogoutDialog : public Gtk::Window {
 public:
  // savedAccounts: how many accounts this machine keeps. done gets the wipe choice when the user
  // logs out, none when the dialog is cancelled or dismissed.
  LogoutDialog(Gtk::Window* parent, const core::StoredSession& account, int savedAccounts,
               std::function<void(std::optional<bool> wipe)> done);

  bool wipe() const;
  void setWipe(bool wipe);
  // Ends with the answer (once).
  void finish(std::optional<bool> answer);

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_delete_event(GdkEventAny* event) override;

 private:
  std::function<void(std::optional<bool>)> done_;
  bool finished_ = false;
  Gtk::CheckButton* check_ = nullptr;
};

LogoutDialog* showLogoutDialog(Gtk::Widget& parent, const core::StoredSession& account, int savedAccounts,
                               std::function<void(std::optional<bool> wipe)> done);

}  // namespace qv::security
