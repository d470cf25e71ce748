#include "app/shell/shell_call_center.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_module_access.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {
namespace {

Json fieldOf(const Json& answer, const char* name, bool (Json::*kind)() const noexcept, Json fallback) {
  auto found = answer.find(name);
  return found != answer.end() && ((*found).*kind)() ? *found : fallback;
}

std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return server::errorText(e.what());
  } catch (...) {
    return "?";
  }
}

// Keeps the failure's text in the state; a scope without that state is left as it is.
void setError(Scope& scope, std::exception_ptr error) {
  try {
    if (scope.disposed()) return;
    CallCenterState state = scope.read(callCenterProvider);
    state.error = describe(std::move(error));
    scope.set(callCenterProvider, std::move(state));
  } catch (...) {
  }
}

}  // namespace

CallCenterState withCallCenterBootstrap(CallCenterState state, const Summary& answer) {
  state.loaded = true;
  state.error.clear();
  if (!answer || !answer->is_object()) return state;
  const Json& map = *answer;
  const CallCenterState start;
  state.enabled = fieldOf(map, "enabled", &Json::is_boolean, start.enabled).get<bool>();
  state.permissions = fieldOf(map, "permissions", &Json::is_object, start.permissions);
  state.agentStatus = fieldOf(map, "agent_status", &Json::is_string, start.agentStatus).get<std::string>();
  state.stats = fieldOf(map, "stats", &Json::is_object, start.stats);
  state.dispositions = fieldOf(map, "dispositions", &Json::is_array, start.dispositions);
  state.phoneDevices = fieldOf(map, "phone_devices", &Json::is_array, start.phoneDevices);
  return state;
}

void loadCallCenterBootstrap(Scope& scope) {
  try {
    auto alive = scope.read(accountScopeAliveProvider);
    auto client = scope.read(session::apiClientProvider);
    Scope* target = &scope;
    loadModuleAccess(client, "callcenter", moduleActionFetch(client, kCallCenterModulePath, "bootstrap"),
                     [alive, target](Summary answer) {
                       if (!*alive) return;
                       try {
                         target->set(callCenterProvider,
                                     withCallCenterBootstrap(target->read(callCenterProvider), answer));
                       } catch (...) {
                         setError(*target, std::current_exception());
                       }
                     });
  } catch (...) {
    setError(scope, std::current_exception());
  }
}

}  // namespace qv::shell
