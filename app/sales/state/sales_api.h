// The sales screens' one road to the server's sales module.
#pragma once

#include <string>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

inline constexpr const char* kSalesModulePath = "api/v1/app/api-sales";

// Sends action with params (an object; anything else goes as {}) through the open account's API
// client; done gets the outcome on the interface thread, failures unchanged.
void callSalesApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// The url of a "web_link" answer as text; empty when the answer or its url is missing or null.
std::string salesWebLinkUrl(const Json& answer);

}  // namespace qv::sales
