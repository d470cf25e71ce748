/*
 * Hands one call-centre action to the API client under the module's path, sending an empty object
 * when params is not one.
 */
#include "app/calls/center/calls_center_api.h"

#include <utility>

#include "app/server/server_api_client.h"

namespace qv::calls {

void callCenterApi(const server::ApiClient& client, const std::string& action, Json params,
                   server::OutcomeCallback done) {
  client.call(kCallCenterModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

}  // namespace qv::calls
