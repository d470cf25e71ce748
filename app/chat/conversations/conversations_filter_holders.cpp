/*
 * Feeds the filter state from database watches. Each watching holder subscribes while it computes,
 * returns its previous value or a fallback at once, and emits decoded results as they arrive; a
 * failed read emits nothing. The holders watch the chat database provider, so another database
 * computes them anew. filterLabelsProvider builds on labelUsageProvider, while the count and the
 * reset work on the same four filter sets. activeFilterSummaryText touches no holder and works
 * only from the catalogues and sets passed to it.
 */
#include "app/chat/conversations/conversations_filter_holders.h"

#include <functional>

#include "app/chat/sync/chat_sync_catalogs.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_holder_keep.h"

namespace qv::chat {

namespace {

// The holder's value follows one setting through decode; a failed read keeps the value shown.
template <class T>
T followSetting(Ref& ref, const char* key, T initial, std::function<T(const store::OptText&)> decode) {
  // The database is watched rather than read once, so that the subscription below is made on the
  // current one.
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<T>();
  keepWhileComputed(ref, database->settingsDao().watchValue(key, [emit, decode](db::DbOutcome<store::OptText> value) {
    if (value.ok()) emit(decode(value.value()));
  }));
  // The callback delivers later values; this return only covers the time until then. Preferring
  // the previous value keeps a recompute from falling back to the initial one.
  return ref.previous<T>().value_or(std::move(initial));
}

// The fallback is captured by value because the decoder is kept by the subscription and runs after
// this call has returned.
std::vector<FilterOption> optionCatalog(Ref& ref, const char* key, const std::vector<FilterOption>& fallback) {
  return followSetting<std::vector<FilterOption>>(
      ref, key, fallback, [fallback](const store::OptText& text) { return decodeFilterOptions(text, fallback); });
}

// The id function returns a pair: the id looked up in the chosen set and the text to show. Looping
// over the catalogue rather than the set gives catalogue order and passes over chosen ids that
// have no entry.
template <class Entry, class Id>
void appendChosen(std::vector<std::string>& out, const std::vector<Entry>& catalogue, const FilterSet& chosen, Id id) {
  for (const Entry& entry : catalogue) {
    if (chosen.count(id(entry).first)) out.push_back(id(entry).second);
  }
}

// The separator goes in only once the text has content, so empty parts at the start add no
// separator.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

}  // namespace

// Decoding none gives the internal channel, so the initial value follows the same rule as the
// decoded ones.
const Holder<std::vector<CatalogChannel>> channelCatalogProvider{"channelCatalogProvider", [](Ref& ref) {
  return followSetting<std::vector<CatalogChannel>>(ref, kChannelsCatalogKey, decodeChannelCatalog(std::nullopt),
                                                    decodeChannelCatalog);
}};

const Holder<store::ChannelCounts> channelCountsProvider{"channelCountsProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<store::ChannelCounts>();
  keepWhileComputed(ref, store::watchChannelCounts(*database, [emit](db::DbOutcome<store::ChannelCounts> counts) {
    if (counts.ok()) emit(counts.take());
  }));
  return ref.previous<store::ChannelCounts>().value_or(store::ChannelCounts{});
}};

const Holder<std::vector<FilterOption>> inboxKindCatalogProvider{
    "inboxKindCatalogProvider", [](Ref& ref) { return optionCatalog(ref, kInboxKindsCatalogKey, defaultInboxKinds()); }};

const Holder<std::vector<FilterOption>> threadTypeCatalogProvider{
    "threadTypeCatalogProvider", [](Ref& ref) { return optionCatalog(ref, kThreadTypesCatalogKey, defaultThreadTypes()); }};

const Holder<LabelColors> labelColorsProvider{"labelColorsProvider", [](Ref& ref) {
  return followSetting<LabelColors>(ref, kTagsCatalogKey, LabelColors{}, decodeLabelColors);
}};

// Every result of the list watch counts all its rows again, so a label removed from its last
// conversation disappears from the usage instead of staying at 0.
const Holder<LabelUsage> labelUsageProvider{"labelUsageProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<LabelUsage>();
  keepWhileComputed(ref, database->conversationsDao().watchList(
                             store::ConversationListQuery{}, [emit](db::DbOutcome<std::vector<store::ConversationRow>> rows) {
                               if (!rows.ok()) return;
                               std::vector<std::optional<std::string>> columns;
                               for (const store::ConversationRow& row : rows.value()) columns.push_back(row.labels);
                               emit(countLabelUsage(columns));
                             }));
  return ref.previous<LabelUsage>().value_or(LabelUsage{});
}};

// The tag callback holds the usage of this computation. That copy does not go stale, because a
// change in usage computes the holder again with a new subscription. Before the first tag result
// the list is made from the labels in use alone.
const Holder<std::vector<std::string>> filterLabelsProvider{"filterLabelsProvider", [](Ref& ref) {
  const LabelUsage usage = ref.watch(labelUsageProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::vector<std::string>>();
  keepWhileComputed(ref, database->settingsDao().watchValue(kTagsCatalogKey, [emit, usage](db::DbOutcome<store::OptText> tags) {
    if (tags.ok()) emit(mergeFilterLabels(tags.value(), usage));
  }));
  return ref.previous<std::vector<std::string>>().value_or(mergeFilterLabels(std::nullopt, usage));
}};

// Two kinds, one channel and no other choice give 3. Ids are counted as chosen, even when no
// catalogue entry has them, so the count can exceed the conditions named in the summary.
const Holder<int> activeFilterCountProvider{"activeFilterCountProvider", [](Ref& ref) {
  return static_cast<int>(ref.watch(kindFilterProvider).size() + ref.watch(threadTypeFilterProvider).size() +
                          ref.watch(channelFilterProvider).size() + ref.watch(labelFilterProvider).size());
}};

void resetConversationFilters(Scope& scope) {
  scope.set(kindFilterProvider, FilterSet{});
  scope.set(threadTypeFilterProvider, FilterSet{});
  scope.set(channelFilterProvider, FilterSet{});
  scope.set(labelFilterProvider, FilterSet{});
}

// With the built-in Vietnamese labels, kinds "pinned" and "group", thread type "group" and label
// "VIP" give "Nhóm cộng đồng · Ghim · Zalo CN: Nhóm · #VIP". Group precedes pinned because the
// catalogue lists it first.
std::string activeFilterSummaryText(const std::vector<FilterOption>& kinds, const std::vector<FilterOption>& threadTypes,
                                    const std::vector<CatalogChannel>& channels, const FilterSet& kindSet,
                                    const FilterSet& threadTypeSet, const FilterSet& channelSet,
                                    const FilterSet& labelSet) {
  const auto option = [](const FilterOption& o) { return std::pair(o.id, o.label); };
  std::vector<std::string> parts;
  appendChosen(parts, kinds, kindSet, option);
  // Thread types are gathered apart so that their prefix appears once for the whole group, and not
  // at all when no chosen id is in the catalogue.
  std::vector<std::string> types;
  appendChosen(types, threadTypes, threadTypeSet, option);
  // The prefix reads the same in every language.
  if (!types.empty()) parts.push_back("Zalo CN: " + joined(types, ", "));
  appendChosen(parts, channels, channelSet, [](const CatalogChannel& c) { return std::pair(c.id, c.name); });
  // Labels are not looked up in a catalogue, so every chosen one appears, in the order of the set.
  for (const std::string& label : labelSet) parts.push_back("#" + label);
  return joined(parts, " · ");
}

}  // namespace qv::chat
