// The worker's handling of one ApiRequest: the connection gate first, then the admission of at
// most six calls in flight, then the API client; failures are classified for the gate and logged
// under "api" before they go back to the caller unchanged. Worker thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/core_log_file.h"
#include "app/server/server_connection_gate.h"
#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"

namespace qv::server {

class ChatApi;

// What sends the call: ChatApi::send in the worker.
using ApiSender = std::function<void(const std::string& action, const Json& params, bool json,
                                     const std::optional<std::string>& modulePath, OutcomeCallback done)>;
ApiSender chatApiSender(ChatApi& api);

struct ApiRequestContext {
  ConnectionGate& gate;
  WorkerLoopState& loop;
  core::LogFile& log;
  ApiSender send;
  // Answers that arrive after the worker's state is gone are dropped.
  std::weak_ptr<bool> alive;
};

// request is an ApiRequest; done runs once with the result map or the failure.
void handleApiRequest(ApiRequestContext& context, const WorkerRequest& request, OutcomeCallback done);

}  // namespace qv::server
