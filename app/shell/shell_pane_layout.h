// The collapse flags of the chats section: loaded once per account scope from the settings table,
// flipped by the list panes and the inbox column, and written back as "1" or "0". Reading or
// writing them never surfaces an error: a failed read keeps both flags false, a failed write is
// dropped and the screen keeps the new value.
#pragma once

#include <string>

#include "app/shell/shell_holders.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

// Starts reading the stored flags the first time it is read in a scope; once both reads are
// done (and the scope is still there) it sets chatPaneLayoutProvider to what they hold, also over
// a toggle made meanwhile. Its own value is meaningless; views watch it to make the load start.
extern const Holder<int> chatPaneFlagsLoader;

// Makes sure the stored flags are being loaded for scope (reads chatPaneFlagsLoader).
void ensureChatPaneFlagsLoaded(Scope& scope);

// Flips listCollapsed and stores it under "ui.chat.list_collapsed".
void toggleConversationList(Scope& scope);
// Flips sidebarCollapsed and stores it under "ui.chat.sidebar_collapsed".
void toggleInboxSidebar(Scope& scope);
// Writes one flag ("1" collapsed, "0" not) under key through the account's settings table.
void persistChatPaneFlag(Scope& scope, const std::string& key, bool collapsed);

}  // namespace qv::shell
