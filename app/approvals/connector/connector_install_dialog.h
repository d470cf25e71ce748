// The install dialog: installs, updates or restarts the connector with one button, shows the
// installer's live log, and checks the bridge every 3 s until it answers.
#pragma once

#include <gtkmm/widget.h>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::connector {

inline constexpr std::int64_t kInstallRecheckMs = 3'000;

// Shows the dialog over context's window, reading the account's state from scope.
void openConnectorInstallDialog(Gtk::Widget& context, Scope& scope);

}  // namespace qv::connector
