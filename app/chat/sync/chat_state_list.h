// The conversation list of the chat screens: its tab, the selected label and the four filter
// sets, and the watched rows they choose. Interface thread. The settable holders are kept per
// account (chatStateAccountLocals), so every session starts with the whole list.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_enums.h"
#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

// The tab; choosing one clears the selected label, choosing a label sets the tab to all (the
// shell's label list does both).
inline const StateHolder<core::ConversationFilter> conversationFilterProvider{"conversationFilterProvider",
                                                                              core::ConversationFilter::all};
inline const StateHolder<std::optional<std::string>> selectedLabelProvider{"selectedLabelProvider", std::nullopt};

// The filter sets of the filter sheet: AND across the sets, OR inside one; empty shows all.
using FilterSet = std::set<std::string>;
// Inbox kinds: "personal", "group", "internal_group", "employee", "pinned" or any other of the catalogue.
inline const StateHolder<FilterSet> kindFilterProvider{"kindFilterProvider", {}};
// "group", "individual": thread types of personal Zalo account conversations.
inline const StateHolder<FilterSet> threadTypeFilterProvider{"threadTypeFilterProvider", {}};
// Channel ids, and store::kInternalChannel for the internal conversations.
inline const StateHolder<FilterSet> channelFilterProvider{"channelFilterProvider", {}};
inline const StateHolder<FilterSet> labelFilterProvider{"labelFilterProvider", {}};

// What the tab, the selected label and the sets ask of the list query.
store::ConversationListQuery conversationListQuery(core::ConversationFilter tab, std::optional<std::string> label,
                                                   FilterSet kinds, FilterSet threadTypes, FilterSet channels,
                                                   FilterSet labels);

// The rows the list shows, in its order; none until the first result. While a changed choice
// runs its query the previous rows stay.
extern const Holder<std::optional<std::vector<store::ConversationRow>>> conversationListProvider;
// The ids of the list's rows in its order; empty while it has none.
std::vector<std::string> conversationIdsOf(const std::optional<std::vector<store::ConversationRow>>& rows);

// Every holder of the chat state that each account scope keeps for itself.
std::vector<HolderOverride> chatStateAccountLocals();

}  // namespace qv::chat
