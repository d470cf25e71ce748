// The mailbox of a connected Gmail account or company mailbox: the header with the account
// switcher and the mailbox actions, the folder chips, the message list and the reader. The
// account switcher also sits under the title of the Drive browser. Interface thread.
#pragma once

#include <functional>
#include <vector>

#include "app/documents/mail/mail_connect.h"

namespace Gtk {
class Widget;
}

namespace qv::documents {

// The workspace of one mail account (a map of the connections answer's "mail_accounts"), reading
// the open account's scope from the widget tree it is put in. pairs are the connected accounts
// the switcher offers (connectedAccountPairs). onConnect runs when "+ Kết nối Google Drive khác"
// or "+ Kết nối Gmail khác" is chosen, after the switcher has asked for the sign-in link of that
// kind itself (openConnectLink); it may be empty.
Gtk::Widget* buildMailWorkspace(const Json& account, std::function<void()> onConnect, std::vector<AccountPair> pairs);

// The menu button that shows the current account's e-mail and lists every pair; choosing one
// sets selectedConnectionProvider to (kind, id) (only the first ":" of "kind:id" separates
// them), choosing a connect entry asks for the sign-in link and then runs onConnect.
Gtk::Widget* buildAccountSwitcher(const AccountPair& current, std::vector<AccountPair> pairs,
                                  std::function<void()> onConnect);

}  // namespace qv::documents
