// The call-centre controller's bootstrap load, as far as the shell needs it before the call
// centre's own screen exists: it fills callCenterProvider (shell_holders.h) from the module's
// "bootstrap" answer, through the kept access check under the module key "callcenter".
#pragma once

#include "app/shell/shell_holders.h"

namespace qv::shell {

inline constexpr const char* kCallCenterModulePath = "api/v1/app/api-callcenter";

// Loads "api/v1/app/api-callcenter" "bootstrap" and replaces the state's flags, permissions,
// agent status, stats, dispositions and phone devices; an answer of none only sets the loaded
// flag; a failure sets the error text. Never throws. The answer is dropped when scope is
// disposed first. Interface thread.
void loadCallCenterBootstrap(Scope& scope);

// The state after a bootstrap answer. Fields read from the answer: "enabled" of "config" (only
// true enables), "permissions" (map), "agent_status" (its text form), "stats_today" (map), the
// map entries of "dispositions" and of "android_devices" in "phone_bridge"; a missing or
// mistyped field takes its starting value.
CallCenterState withCallCenterBootstrap(CallCenterState state, const Summary& answer);

// The controller's start in an account scope: the first read (the shell's first build) schedules
// one bootstrap load right after that build, so the rail knows the call centre without waiting
// for a reconnection. Later loads come from the reconnection refresh and the call-centre screens.
extern const Holder<int> callCenterBootstrapAtStart;

}  // namespace qv::shell
