// The state the filter sheet and the active-filter summary read: the catalogues kept in the
// settings (each follows its setting), the conversations per channel, the labels in use, the
// merged label list and the number of chosen conditions.
#pragma once

#include <string>
#include <vector>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/store/store_filter_queries.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

// Each shows its fallback until its first result: the internal channel only, no counts, the
// built-in kinds and types, no colours, no labels in use.
extern const Holder<std::vector<CatalogChannel>> channelCatalogProvider;
extern const Holder<store::ChannelCounts> channelCountsProvider;
extern const Holder<std::vector<FilterOption>> inboxKindCatalogProvider;
extern const Holder<std::vector<FilterOption>> threadTypeCatalogProvider;
extern const Holder<LabelColors> labelColorsProvider;
// The labels of the conversations the unfiltered list shows, most used first.
extern const Holder<LabelUsage> labelUsageProvider;
extern const Holder<std::vector<std::string>> filterLabelsProvider;
// The sizes of the four filter sets added; the tab and the selected label do not count.
extern const Holder<int> activeFilterCountProvider;

// Empties the kinds, thread types, channels and labels sets, in that order.
void resetConversationFilters(Scope& scope);

// The chosen conditions in one line, joined by " · ": the kinds' labels, "Zalo CN: " and the
// thread types' labels, the channels' names (each in catalogue order; ids that no entry has
// add nothing), then "#" and each chosen label.
std::string activeFilterSummaryText(const std::vector<FilterOption>& kinds, const std::vector<FilterOption>& threadTypes,
                                    const std::vector<CatalogChannel>& channels, const FilterSet& kindSet,
                                    const FilterSet& threadTypeSet, const FilterSet& channelSet,
                                    const FilterSet& labelSet);

}  // namespace qv::chat
