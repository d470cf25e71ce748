// The agents' server actions ("api/v1/app/api-ai-assist"), each through the open account's API
// client; after a change the AI-assist counter rises, so the agent list and the bootstrap reload.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// done gets none and the answer's result map, or the failure's text and null. changes: raise
// the AI-assist counter on success. Without an open account, done gets the failure at once.
void callAgentsAction(Scope& scope, const std::string& action, Json params,
                      std::function<void(std::optional<std::string> failure, const Json& answer)> done,
                      bool changes = true);

}  // namespace qv::ai
