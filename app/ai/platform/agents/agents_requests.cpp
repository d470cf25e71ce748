/*
 * Sends one agents action and turns its outcome into either an error text or an answer for the
 * caller.
 */
#include "app/ai/platform/agents/agents_requests.h"

#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/server/server_api_errors.h"

namespace qv::ai {

void callAgentsAction(Scope& scope, const std::string& action, Json params,
                      std::function<void(std::optional<std::string>, const Json&)> done, bool changes) {
  // Taken before the call: if this account is no longer live when the answer arrives, the counter
  // stays untouched, but done still runs.
  const LiveAccount account(scope);
  callAssistFor(scope, action, std::move(params), [done, changes, account](server::Outcome outcome) {
    if (outcome.failure) {
      done(server::errorText(*outcome.failure), nullptr);
      return;
    }
    if (changes && account.live()) bumpAiAssistRefresh(*account.scope);
    done(std::nullopt, outcome.value);
  });
}

}  // namespace qv::ai
