// The assistant chat's road to streamed answers: the worker events of the open account.
#pragma once

#include <functional>

#include "app/server/server_worker_protocol.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::ai {

// Hands every worker event of the scope's open account to handler until the subscription is
// dropped; an inactive subscription when the session cannot be read (the chat then runs without
// streaming).
Subscription subscribeToWorkerEvents(Scope& scope, std::function<void(const server::WorkerEvent&)> handler);

}  // namespace qv::ai
