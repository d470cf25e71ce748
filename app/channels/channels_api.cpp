#include "app/channels/channels_api.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::channels {

void callChannelApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  auto client = scope.read(session::apiClientProvider);
  client->call(kChannelModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

}  // namespace qv::channels
