/*
 * Builds the conversation list's query from the tab, label and filter holders and keeps the
 * matching rows under watch. A change to a watched choice computes the holder again, which
 * replaces the running query. Rows go into the holder's value, while a failure's text goes to a
 * holder of its own, so an error doesn't clear the list.
 */
#include "app/chat/sync/chat_state_list.h"

#include <utility>

#include "app/chat/sync/chat_state_caches.h"
#include "app/chat/sync/chat_state_list_failure.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/chat/sync/chat_state_watch.h"

namespace qv::chat {

using core::ConversationFilter;

store::ConversationListQuery conversationListQuery(ConversationFilter tab, std::optional<std::string> label,
                                                   FilterSet kinds, FilterSet threadTypes, FilterSet channels,
                                                   FilterSet labels) {
  store::ConversationListQuery query;
  query.kinds = std::move(kinds);
  query.threadTypes = std::move(threadTypes);
  query.labels = std::move(labels);
  query.channels = std::move(channels);
  // The tab sets at most one condition: unread and pinned set a flag, groups and customers set the
  // type, and the all tab sets none. The label and the sets apply beside it.
  query.unreadOnly = tab == ConversationFilter::unread;
  if (tab == ConversationFilter::groups) query.type = store::ConversationType::group;
  if (tab == ConversationFilter::customers) query.type = store::ConversationType::business;
  query.pinnedOnly = tab == ConversationFilter::pinned;
  query.label = std::move(label);
  return query;
}

using ConversationRows = std::optional<std::vector<store::ConversationRow>>;

const Holder<ConversationRows> conversationListProvider{"conversationListProvider", [](Ref& ref) {
  store::ConversationListQuery query =
      conversationListQuery(ref.watch(conversationFilterProvider), ref.watch(selectedLabelProvider),
                            ref.watch(kindFilterProvider), ref.watch(threadTypeFilterProvider),
                            ref.watch(channelFilterProvider), ref.watch(labelFilterProvider));
  std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
  // The failure callback runs after this computation has ended, so it captures the scope and not
  // ref.
  Scope* scope = &ref.scope();
  const auto failed = [scope](const std::optional<std::string>& failure) {
    // The disposed test must come first, since the scope is read right after it. An unchanged
    // failure is not set again, so repeated successful runs don't write none over none.
    if (scope->disposed() || scope->read(conversationListFailureProvider) == failure) return;
    scope->set(conversationListFailureProvider, failure);
  };
  return followWatch<ConversationRows>(
      ref, std::nullopt,
      [&](auto onRows) { return api->database().conversationsDao().watchList(std::move(query), onRows); }, failed);
}};

std::vector<std::string> conversationIdsOf(const ConversationRows& rows) {
  std::vector<std::string> ids;
  if (!rows) return ids;
  ids.reserve(rows->size());
  for (const auto& row : *rows) ids.push_back(row.id);
  return ids;
}

// A settable holder added to the list's choices must be named here too, or it won't be kept per
// account.
std::vector<HolderOverride> chatStateAccountLocals() {
  std::vector<HolderOverride> locals;
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &conversationFilterProvider, &selectedLabelProvider, &kindFilterProvider, &threadTypeFilterProvider,
           &channelFilterProvider, &labelFilterProvider, &conversationListFailureProvider,
           &messageListCachesProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

}  // namespace qv::chat
