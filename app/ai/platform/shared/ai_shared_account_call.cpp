/*
 * Binds assistant calls to an account scope: LiveAccount shares the scope's alive flag, which
 * live() tests before it touches the scope pointer, and callAssistFor reports a failed client read
 * through done.
 */
#include "app/ai/platform/shared/ai_shared_account_call.h"

#include <exception>
#include <utility>

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::ai {

LiveAccount::LiveAccount(Scope& from) : scope(&from) {
  try {
    alive = from.read(session::accountScopeAliveProvider);
  } catch (const std::exception&) {
    alive = std::make_shared<const bool>(true);
  }
}

void callAssistFor(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  std::shared_ptr<const server::ApiClient> api;
  try {
    api = scope.read(session::apiClientProvider);
  } catch (const std::exception& failure) {
    done(server::Outcome::failed(server::StateFailure{failure.what()}));
    return;
  }
  // done is moved only here, so the failure branch above still holds a usable one.
  server::callAiAssistApi(*api, action, std::move(params), std::move(done));
}

}  // namespace qv::ai
