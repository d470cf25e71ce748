// The dialog that connects a new channel, opened over context's window on one of its sections
// ("pending": the channels waiting for activation).
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace qv::channels {

void showChannelConnectDialog(Gtk::Widget& context, const std::string& section = "pending");

}  // namespace qv::channels
