#include "app/ai/platform/agents/agents_requests.h"

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::ai {

void callAgentsAction(Scope& scope, const std::string& action, Json params,
                      std::function<void(std::optional<std::string>, const Json&)> done, bool changes) {
  std::shared_ptr<const server::ApiClient> api;
  try {
    api = scope.read(session::apiClientProvider);
  } catch (const std::exception& e) {
    done(server::errorText(e.what()), nullptr);
    return;
  }
  const auto alive = scope.read(session::accountScopeAliveProvider);
  Scope* target = &scope;
  server::callAiAssistApi(*api, action, std::move(params), [done, changes, alive, target](server::Outcome outcome) {
    if (outcome.failure) {
      done(server::errorText(*outcome.failure), nullptr);
      return;
    }
    if (changes && alive && *alive) bumpAiAssistRefresh(*target);
    done(std::nullopt, outcome.value);
  });
}

}  // namespace qv::ai
