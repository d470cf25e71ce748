// The state the main shell's parts share. Settable holders here are kept per account: the root's
// account scope keeps its own copy of each (shellAccountLocals), so every session starts afresh.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/calls/center/calls_center_state.h"
#include "app/approvals/approvals_refresh.h"
#include "app/channels/care/care_api.h"
#include "app/channels/channels_connect.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/sales/state/sales_session.h"
#include "app/core/core_enums.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/core/core_keep_on_top.h"
#include "app/settings/settings_notification_items.h"
#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::shell {

// ---- Where the shell is
// (app/chat/conversations/conversations_holders.h, which the conversation screens share)
using chat::currentSectionProvider;
using chat::infoPanelOpenProvider;
using chat::openConversationIdProvider;

// Collapse flags of the chats section, kept in the settings "ui.chat.sidebar_collapsed" and
// "ui.chat.list_collapsed" ("1" collapsed, anything else not).
struct ChatPaneLayout {
  bool sidebarCollapsed = false;
  bool listCollapsed = false;
  bool operator==(const ChatPaneLayout&) const = default;
};
inline const StateHolder<ChatPaneLayout> chatPaneLayoutProvider{"chatPaneLayoutProvider", ChatPaneLayout{}};
inline constexpr const char* kSidebarCollapsedKey = "ui.chat.sidebar_collapsed";
inline constexpr const char* kListCollapsedKey = "ui.chat.list_collapsed";

// ---- The conversation list, its tab and its label (app/chat/sync/chat_state_list.h)
using chat::conversationFilterProvider;
using chat::conversationIdsOf;
using chat::conversationListProvider;
using chat::selectedLabelProvider;

// ---- Refresh counters: a change is the signal to load again. bumpRefresh returns the previous value.
using settings::taskRefreshProvider;  // the notification centre raises it too
using sales::salesRefreshProvider;  // the sales state's, which its lists watch
using care::careRefreshProvider;  // app/channels/care, the care screens' own
using approvals::approvalsRefreshProvider;  // app/approvals, which the inbox and its decisions raise
using documents::documentsRefreshProvider;  // app/documents/common, which the documents screens raise
using ai::aiRefreshProvider;  // app/ai/platform/shared, which the AI screens share
inline const StateHolder<int> marketingRefreshProvider{"marketingRefreshProvider", 0};
int bumpRefresh(Scope& scope, const StateHolder<int>& counter);

// ---- What later sections fill in (until then they keep their initial values)
// Unread notifications, as the notification centre reports them (app/settings).
using settings::notificationUnreadCountProvider;

// The call centre's state (app/calls/center), which the rail reads.
using calls::CallCenterState;
using calls::callCenterProvider;

// ---- Module summaries (shell_summaries.cpp): a map, or none when the module is not available.
using Summary = std::optional<Json>;
using tasks::taskBootstrapProvider;  // never none: an empty map instead (loadTaskBootstrap)
using sales::salesSummaryProvider;  // computed per account by loadSalesSummary
using care::careSummaryProvider;  // computed per account with loadCareSummary
extern const Holder<Summary> approvalsSummaryProvider;
using documents::documentsSummaryProvider;  // computed per account with loadDocumentsSummary
using channels::channelsSummaryProvider;  // computed by each account scope (loadChannelsSummary)
extern const Holder<Summary> marketingAccessProvider;
extern const Holder<Summary> mktoolsAccessProvider;

// The service that reloads the summaries and the call-centre bootstrap when the server connection
// comes back (or becomes known as up at least 6 s after it was made); it works while observed.
extern const Holder<int> refetchModulesWhenOnline;

// ---- Local counts (shell_nav_counts.cpp)
// Unread messages of conversations that are neither muted nor hidden; 0 until the first result.
extern const Holder<int> unreadTotalProvider;
// Ids of the pinned conversations, most recently pinned first, at most 9.
extern const Holder<std::vector<std::string>> pinnedConversationsProvider;

// ---- Labels of the stored conversations (shell_inbox_labels.cpp)
extern const Holder<std::vector<std::pair<std::string, int>>> labelCountsProvider;  // most frequent first
using chat::labelColorsProvider;  // by lower-cased name

// Every settable holder above and those of the chat state, kept separately by each account scope.
std::vector<HolderOverride> shellAccountLocals();

// Flips keep-on-top, stores the choice and applies it to the window.
using core::toggleAlwaysOnTop;

}  // namespace qv::shell
