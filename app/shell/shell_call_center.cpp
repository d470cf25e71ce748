#include "app/shell/shell_call_center.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_module_access.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {
namespace {

Json fieldOf(const Json& answer, const char* name, bool (Json::*kind)() const noexcept, Json fallback) {
  auto found = answer.find(name);
  return found != answer.end() && ((*found).*kind)() ? *found : fallback;
}

// The text of a field: a text as it is, another value as JSON, start when absent or null.
std::string textFormOf(const Json& answer, const char* name, const std::string& start) {
  auto found = answer.find(name);
  if (found == answer.end() || found->is_null()) return start;
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// The entries of a list that are maps; the others are dropped.
Json mapEntries(const Json& list) {
  Json maps = Json::array();
  for (const Json& entry : list) {
    if (entry.is_object()) maps.push_back(entry);
  }
  return maps;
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
  const Json config = fieldOf(map, "config", &Json::is_object, Json::object());
  const Json enabled = fieldOf(config, "enabled", &Json::is_boolean, start.enabled);
  state.enabled = enabled.get<bool>();
  state.permissions = fieldOf(map, "permissions", &Json::is_object, start.permissions);
  state.agentStatus = textFormOf(map, "agent_status", start.agentStatus);
  state.stats = fieldOf(map, "stats_today", &Json::is_object, start.stats);
  state.dispositions = mapEntries(fieldOf(map, "dispositions", &Json::is_array, start.dispositions));
  const Json bridge = fieldOf(map, "phone_bridge", &Json::is_object, Json::object());
  state.phoneDevices = mapEntries(fieldOf(bridge, "android_devices", &Json::is_array, start.phoneDevices));
  return state;
}

void loadCallCenterBootstrap(Scope& scope) {
  try {
    auto alive = scope.read(session::accountScopeAliveProvider);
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

const Holder<int> callCenterBootstrapAtStart{
    "callCenterBootstrapAtStart", [](Ref& ref) {
      ref.watch(session::sessionProvider);  // one per account scope, made once
      Scope* scope = &ref.scope();
      auto load = std::make_shared<IdleCall>();
      load->schedule([scope] {
        if (!scope->disposed()) loadCallCenterBootstrap(*scope);
      });
      ref.onDispose([load] { load->cancel(); });
      return 0;
    }};

}  // namespace qv::shell
