// The account's notification preferences as a page: receive, sound, quiet hours, a test notice,
// new messages, call-centre ringing, and a switch per server notification type by group. Every
// change is saved at once; the page keeps nothing itself and redraws from the preferences'
// holder and the types' holder. Embedded (in the settings window): no title, margins, background
// or scrolling of its own; else the shell's section screen with all of them.
#pragma once

#include <string>
#include <vector>

#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

// "00:00", "01:00" ... "23:00".
std::vector<std::string> quietHourChoices();

class NotificationSettingsPage : public View {
 public:
  explicit NotificationSettingsPage(bool embedded);
  bool embedded() const { return embedded_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* categories();
  bool embedded_;
};

}  // namespace qv::settings
