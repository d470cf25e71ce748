// The AI refresh counters of the open account: every AI loader that watches one reads the server
// again when it changes, so a screen that changed something never patches what it shows.
#pragma once

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::ai {

// Raised after every change of AI connections, machines or agents.
inline const StateHolder<int> aiRefreshProvider{"aiRefreshProvider", 0};
// Raised after every change made through the assistant module.
inline const StateHolder<int> aiAssistRefreshProvider{"aiAssistRefreshProvider", 0};

// Raise their counter by one; each returns the previous value.
int bumpAiRefresh(Scope& scope);
int bumpAiAssistRefresh(Scope& scope);

}  // namespace qv::ai
