// The AI refresh counter of the open account: every AI loader that watches it reads the server
// again when it changes, so a screen that changed something never patches what it shows.
#pragma once

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::ai {

inline const StateHolder<int> aiRefreshProvider{"aiRefreshProvider", 0};

// Raises the counter by one; returns the previous value.
int bumpAiRefresh(Scope& scope);

}  // namespace qv::ai
