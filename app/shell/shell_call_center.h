// The shell's part of the call centre: it supplies the account's CallCenterController (whose
// bootstrap it keeps through the module access under "cache.access.callcenter") and reloads that
// bootstrap when the server connection comes back.
#pragma once

#include "app/calls/center/calls_center_controller.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

// The account scope's override of calls::callCenterControllerProvider.
HolderOverride callCenterControllerOverride();

// The controller's bootstrap load; nothing without an open account. Never throws.
void reloadCallCenterBootstrap(Scope& scope);

}  // namespace qv::shell
