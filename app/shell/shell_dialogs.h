// The dialogs the shell opens over itself: the settings window, the quick search and the
// quick-reply manager.
#pragma once

#include "app/core/core_enums.h"
#include "app/security/security_logout_dialog.h"

namespace Gtk {
class Widget;
}

namespace qv::shell {

// The settings window at a page (the shortcut opens it at general).
void openSettingsWindow(Gtk::Widget& context, core::SettingsSection page = core::SettingsSection::general);
// The quick search over local conversations and messages: 620 px wide at the top centre.
void openQuickSearch(Gtk::Widget& context);
// The quick-reply templates manager (the chat's dialog).
void showQuickRepliesManager(Gtk::Widget& context);
// Asks with the log-out dialog; confirming logs out through the account actions with the
// dialog's wipe choice.
using security::confirmAndLogout;

}  // namespace qv::shell
