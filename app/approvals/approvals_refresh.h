// The approvals refresh counter of the open account: the inbox takes its value as the cache scope of
// its list, and the rail's badge reloads with it, so every decision leaves both fresh.
#pragma once

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::approvals {

inline const StateHolder<int> approvalsRefreshProvider{"approvalsRefreshProvider", 0};

// Raises the counter by one; returns the previous value.
int bumpApprovalsRefresh(Scope& scope);

}  // namespace qv::approvals
