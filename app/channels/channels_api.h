// The one road of the channel screens to the server's channel module.
#pragma once

#include <string>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

inline constexpr const char* kChannelModulePath = "api/v1/app/api-channel";

// Sends action with params (an object; anything else is sent as {}) through the open account's
// API client and hands the outcome to done on the interface thread.
void callChannelApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

}  // namespace qv::channels
