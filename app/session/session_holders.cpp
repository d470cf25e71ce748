/*
 * Builds the objects that an account's screens read, starting from the open session. The holders
 * watch sessionProvider, directly or through chatDatabaseProvider and workerProvider, so the
 * scope's override decides which account they serve. Database and worker are handed out as plain
 * pointers obtained from the session. The connection flag and the database figures return a first
 * value at once and emit later ones as answers arrive.
 */
#include "app/session/session_holders.h"

#include "app/server/server_api_client.h"
#include "app/server/server_connection_state.h"
#include "app/session/session_account.h"
#include "app/session/session_chat_actions.h"
#include "app/store/store_stats.h"

namespace qv::session {

const Holder<std::shared_ptr<const server::ApiClient>> apiClientProvider{
    "apiClientProvider", [](Ref& ref) {
      AccountSession* session = ref.watch(sessionProvider);
      return std::make_shared<const server::ApiClient>(session->database(), session->worker());
    }};

const Holder<store::ChatDatabase*> chatDatabaseProvider{
    "chatDatabaseProvider", [](Ref& ref) { return &ref.watch(sessionProvider)->database(); }};

const Holder<server::WorkerHandle*> workerProvider{"workerProvider",
                                                   [](Ref& ref) { return &ref.watch(sessionProvider)->worker(); }};

const Holder<std::optional<bool>> serverConnectedProvider{
    "serverConnectedProvider", [](Ref& ref) -> std::optional<bool> {
      auto state = std::make_shared<server::ConnectionState>(*ref.watch(workerProvider));
      auto emit = ref.emitter<std::optional<bool>>();
      int id = state->listen([emit](bool connected) { emit(connected); });
      // The closure also holds the shared state, which keeps it alive until its listener is
      // removed.
      ref.onDispose([state, id] { state->unlisten(id); });
      return state->value();
    }};

const Holder<std::shared_ptr<const bool>> accountScopeAliveProvider{
    "accountScopeAliveProvider", [](Ref& ref) {
      // Watched only for the dependency, which ties the flag to the session; the value is not
      // used.
      ref.watch(sessionProvider);
      auto alive = std::make_shared<bool>(true);
      // The closure keeps the writable pointer, while readers hold a const view of the same bool
      // and so see it change.
      ref.onDispose([alive] { *alive = false; });
      return std::shared_ptr<const bool>(alive);
    }};

const Holder<std::shared_ptr<const ChatActions>> chatActionsProvider{
    "chatActionsProvider", [](Ref& ref) {
      AccountSession* session = ref.watch(sessionProvider);
      return std::make_shared<const ChatActions>(*ref.watch(chatDatabaseProvider), *ref.watch(workerProvider),
                                                 session->folders().paths(), session->userId());
    }};

const Holder<LocalDbStatsLoad> localDbStatsProvider{
    "localDbStatsProvider", [](Ref& ref) {
      store::ChatDatabase* database = ref.watch(chatDatabaseProvider);
      auto emit = ref.emitter<LocalDbStatsLoad>();
      store::loadLocalDbStats(*database, ref.watch(sessionProvider)->folders().databaseFile(),
                              [emit](db::DbOutcome<store::LocalDbStats> outcome) {
                                // A failure carries its text and no figures, so loading() turns
                                // false here as well.
                                if (!outcome.ok()) return emit(LocalDbStatsLoad{nullptr, outcome.error()});
                                emit(LocalDbStatsLoad{std::make_shared<const store::LocalDbStats>(outcome.take()),
                                                      std::nullopt});
                              });
      // Neither figures nor error are set, so loading() is true until the callback emits.
      return LocalDbStatsLoad{};
    }};

}  // namespace qv::session
