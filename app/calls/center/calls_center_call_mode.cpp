/*
 * Restores and changes the account's call mode through one shared holder, which takes a value only
 * after isCallMode() accepts it. A change shows at once and is then stored.
 */
#include "app/calls/center/calls_center_call_mode.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {

bool isCallMode(const std::string& mode) { return mode == "trunk" || mode == "pc" || mode == "android"; }

void CallModeController::load(Scope& scope) {
  try {
    auto client = scope.read(session::apiClientProvider);
    auto alive = scope.read(session::accountScopeAliveProvider);
    Scope* target = &scope;
    client->loadSetting(kCallModeSetting, [client, alive, target](server::Outcome outcome) {
      // The alive flag is tested first because target is a raw pointer, not to be used once the
      // account scope has gone. The string test comes before get, which throws on another JSON
      // type.
      if (!*alive || !outcome.ok() || !outcome.value.is_string()) return;
      const std::string mode = outcome.value.get<std::string>();
      if (isCallMode(mode)) target->set(callModeProvider, mode);
    });
  } catch (...) {
    // No open account: the mode stays as it is.
  }
}

void CallModeController::setMode(Scope& scope, const std::string& mode) {
  if (!isCallMode(mode)) return;
  scope.set(callModeProvider, mode);
  try {
    auto client = scope.read(session::apiClientProvider);
    client->saveSetting(kCallModeSetting, mode, [client](server::Outcome) {});
  } catch (...) {
  }
}

}  // namespace qv::calls
