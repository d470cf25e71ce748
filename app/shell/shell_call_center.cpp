/*
 * Builds the account's call centre controller around the session's API client, with a fetch that
 * goes through the module access loader, and lets the shell make that controller load again.
 */
#include "app/shell/shell_call_center.h"

#include <utility>

#include "app/session/session_holders.h"
#include "app/shell/shell_module_access.h"

namespace qv::shell {

HolderOverride callCenterControllerOverride() {
  return overrideWith(calls::callCenterControllerProvider, [](Ref& ref) {
    auto client = ref.watch(session::apiClientProvider);
    return calls::makeCallCenterController(
        ref, [client](calls::CallCenterController::AccessFetch fetch, std::function<void(std::optional<Json>)> done) {
          loadModuleAccess(client, calls::kCallCenterModuleKey, std::move(fetch),
                           [done](Summary answer) { done(std::move(answer)); });
        });
  });
}

void reloadCallCenterBootstrap(Scope& scope) {
  // Reading the provider can throw too, so it shares the try with the load.
  try {
    scope.read(calls::callCenterControllerProvider)->loadBootstrap();
  } catch (...) {
    // No open account in this scope.
  }
}

}  // namespace qv::shell
