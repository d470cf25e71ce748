// The AI hub's card of the connected Google accounts of one kind: each account with its sync
// state, "Mở" and "Ngắt", and the button that starts the Google sign-in for a further one.
// Interface thread.
#pragma once

#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::documents {

// hubData: the AI hub's data map ("can_mail", "drive_accounts", "mail_accounts"); kind "drive",
// any other kind is mail. "Mở" opens the account in the documents section with the connections
// answer (connectBootstrapProvider) of the scope the card is shown in.
Gtk::Widget* buildGoogleAccountCard(const Json& hubData, const std::string& kind);

// bytes / 2^30, whole from 100 up, else with one decimal, then " GB" (0 for none).
std::string formatGigabytes(const Json& bytes);

}  // namespace qv::documents
