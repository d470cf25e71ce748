/*
 * Loads the inbox list through the response cache and sends decisions to the approvals module. The
 * refresh counter links the two: a decision raises it, the list provider watches it, and the new
 * value becomes the cache scope of the next load.
 */
#include "app/approvals/approvals_state.h"

#include <memory>
#include <utility>

#include "app/approvals/approvals_values.h"
#include "app/core/core_desktop_json.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_state.h"

namespace qv::approvals {

const Holder<ApprovalsListLoad> approvalsListProvider{
    "approvalsListProvider", [](Ref& ref) {
      const int counter = ref.watch(approvalsRefreshProvider);
      const bool showAll = ref.watch(approvalsShowAllProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<ApprovalsListLoad>();
      // Starts from the previous load, so the old answer stays on screen while the new one runs;
      // just its error is cleared.
      ApprovalsListLoad loading = ref.previous<ApprovalsListLoad>().value_or(ApprovalsListLoad{});
      loading.loading = true;
      loading.error.reset();
      server::CachedReadOptions options;
      // A counter going from 3 to 4 moves the list to cache scope 4, apart from what was stored
      // under 3.
      options.scope = counter;
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, approvalsListProvider), approvalListCacheKey(showAll),
          [api, showAll](server::OutcomeCallback done) {
            api->call(kApprovalModulePath, "list", approvalListParams(showAll), std::move(done));
          },
          [](const Json& map) {
            // A list that is neither a list nor missing is a broken answer, not an empty inbox.
            (void)core::jsonMapList(map.is_object() ? map.value("items", Json()) : Json());
            // The check above drops its result; the whole map is passed on, not just its items.
            return map;
          },
          [emit, last = loading.answer](server::CachedValue<Json> loaded) {
            // last is the answer from before this load, handed on so that a failure can still be
            // shown beside it.
            emit(server::finishedAnswerLoad(std::move(loaded), last));
          },
          options);
      return loading;
    }};

void callApprovalApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  auto api = scope.read(session::apiClientProvider);
  api->call(kApprovalModulePath, action, std::move(params), std::move(done));
}

void bumpAfterDecision(Scope& scope, const Json& item) {
  bumpApprovalsRefresh(scope);
  const std::string type = approvalField(item, "type");
  if (type == "task" || type == "task_checklist") tasks::bumpTaskRefresh(scope);
}

}  // namespace qv::approvals
