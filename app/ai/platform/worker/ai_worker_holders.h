// The local AI worker of the open account as holders. The worker is made when its status is
// first watched (the main shell watches its agents) and made anew when the restart counter, the
// API client, the application state or the database change.
#pragma once

#include <optional>
#include <vector>

#include "app/ai/platform/worker/ai_worker_loop.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::ai {

// Raised after registration and after either switch changes; every raise remakes the worker.
inline const StateHolder<int> aiWorkerRestartProvider{"aiWorkerRestartProvider", 0};
// The worker's status; the first tick comes 2 s after it is made.
extern const Holder<AiWorkerStatus> aiWorkerProvider;
// How many command-line AIs of this machine the server registered: what the shell watches.
extern const Holder<int> aiWorkerAgentsProvider;
// Whether "ai.agent.on" is "1"; none while it is read.
extern const Holder<std::optional<bool>> aiWorkerEnabledProvider;

// Raises aiWorkerRestartProvider; returns the previous value.
int restartAiWorker(Scope& scope);

// The AI platform's settable holders, kept separately by each account scope.
std::vector<HolderOverride> aiAccountLocals();

}  // namespace qv::ai
