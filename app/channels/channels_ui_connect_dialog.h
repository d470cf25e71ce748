// The dialog that connects a new channel, opened over context's window on one of its sections
// ("pending": the channels waiting for activation; else a platform's id). A menu of the pending
// entry and the platforms beside the chosen entry's pane on windows of 760 px or more; narrower,
// the menu alone, then the chosen pane alone with a way back.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace qv::channels {

void showChannelConnectDialog(Gtk::Widget& context, const std::string& section = "pending");

}  // namespace qv::channels
