// The mail workspace of one connected mailbox and the account switcher of the connected screens.
#pragma once

#include <functional>
#include <vector>

#include "app/documents/mail/mail_connect.h"

namespace Gtk {
class Widget;
}

namespace qv::documents {

Gtk::Widget* buildMailWorkspace(const Json& account, std::function<void()> onConnect, std::vector<AccountPair> pairs);
Gtk::Widget* buildAccountSwitcher(const AccountPair& current, std::vector<AccountPair> pairs,
                                  std::function<void()> onConnect);

}  // namespace qv::documents
