/*
 * Passes sales actions to the scope's API client and takes the link out of an answer.
 */
#include "app/sales/state/sales_api.h"

#include <utility>

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

void callSalesApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  // Read anew on each call, so no client is kept here beyond its scope.
  auto client = scope.read(session::apiClientProvider);
  client->call(kSalesModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

std::string salesWebLinkUrl(const Json& answer) {
  // Order matters: a const object may be indexed only by a key it holds.
  if (!answer.is_object() || !answer.contains("url") || answer["url"].is_null()) return "";
  return jsonTextForm(answer["url"]);
}

}  // namespace qv::sales
