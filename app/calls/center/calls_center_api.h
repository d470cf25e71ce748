// The call centre's one road to the server: actions of the module "api/v1/app/api-callcenter".
#pragma once

#include <string>

#include "app/server/server_outcome.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::calls {

inline constexpr const char* kCallCenterModulePath = "api/v1/app/api-callcenter";

// One action (params a map; anything else goes as {}); done gets the answer map or the failure
// as it came.
void callCenterApi(const server::ApiClient& client, const std::string& action, Json params,
                   server::OutcomeCallback done);

}  // namespace qv::calls
