/*
 * Gives the chat screens live values for single conversations, users, member lists and details,
 * each computed per id. The row holders pass a database query to followWatch, which handles
 * results and failures alike for them. The detail also asks the server for a new copy and takes
 * its value from a watch.
 */
#include "app/chat/sync/chat_state_rows.h"

#include "app/chat/sync/chat_state_watch.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::chat {

const HolderFamily<std::optional<store::ConversationRow>> conversationByIdProvider{
    "conversationByIdProvider", [](Ref& ref, const std::string& id) {
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      // id and api are captured by reference, which holds because followWatch starts the query
      // before it returns.
      return followWatch<std::optional<store::ConversationRow>>(
          ref, std::nullopt, [&](auto onRow) { return api->database().conversationsDao().watchById(id, onRow); });
    },
    WhenUnheard::stop};

const HolderFamily<std::optional<store::UserRow>> userByIdProvider{
    "userByIdProvider", [](Ref& ref, const std::string& id) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<std::optional<store::UserRow>>(
          ref, std::nullopt, [&](auto onRow) { return database->conversationsDao().watchUser(id, onRow); });
    },
    WhenUnheard::stop};

// Kept apart from the holder below so that code without a Ref can watch the members too; such a
// caller has to hold the returned watch and handle failed outcomes itself.
db::DbWatch watchConversationMembers(const server::ApiClient& api, const std::string& conversationId,
                                     std::function<void(db::DbOutcome<MemberList>)> onMembers) {
  return api.database().conversationsDao().watchMembers(conversationId, std::move(onMembers));
}

const HolderFamily<MemberList> conversationMembersProvider{
    "conversationMembersProvider", [](Ref& ref, const std::string& id) {
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      return followWatch<MemberList>(ref, {}, [&](auto onMembers) {
        return watchConversationMembers(*api, id, onMembers);
      });
    },
    WhenUnheard::stop};

const HolderFamily<Json> conversationDetailProvider{
    "conversationDetailProvider", [](Ref& ref, const std::string& id) {
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      // The request's own outcome is ignored: the value changes only through the watch below, so a
      // failed request leaves it as it was.
      api->requestConversationDetail(id, [](server::Outcome) {});
      auto emit = ref.emitter<Json>();
      // This callback gets plain Json and not an outcome with ok() and take(), so followWatch
      // doesn't fit and its steps are written out here.
      keepWhileComputed(ref, api->watchConversationDetail(id, [emit](Json detail) { emit(std::move(detail)); }));
      return ref.previous<Json>().value_or(Json(nullptr));
    }};

}  // namespace qv::chat
