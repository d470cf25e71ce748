#include "app/channels/care/care_api.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::care {

const StateHolder<int> careRefreshProvider{"careRefreshProvider", 0};
const Holder<std::optional<Json>> careSummaryProvider{"careSummaryProvider",
                                                      [](Ref&) -> std::optional<Json> { return std::nullopt; }};

const StateHolder<std::shared_ptr<const CareCall>> careCallProvider{"careCallProvider", nullptr};

void callCareApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  if (auto standIn = scope.read(careCallProvider)) {
    (*standIn)(action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
    return;
  }
  auto client = scope.read(session::apiClientProvider);
  client->call(kCareModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

// From 0, this stores 1 and returns 0.
int bumpCareRefresh(Scope& scope) {
  const int previous = scope.read(careRefreshProvider);
  scope.set(careRefreshProvider, previous + 1);
  return previous;
}

}  // namespace qv::care
