// The account page of the settings window (section account): who is signed in and on which
// server, the sign-in session without any token, the other accounts saved on this machine with
// switch or sign-in, adding an account, and logging out. Account changes go through the root's
// account actions, after the settings window has closed.
#pragma once

#include <vector>

#include "app/settings/settings_ui_page.h"

namespace qv::settings {

class AccountPage : public SettingsScrollingPage {
 protected:
  std::vector<Gtk::Widget*> buildCards() override;
};

}  // namespace qv::settings
