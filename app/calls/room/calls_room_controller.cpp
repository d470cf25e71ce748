#include "app/calls/room/calls_room_controller.h"

#include "app/server/server_api_client.h"

namespace qv::calls {

CallRoute callRoute(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return {kCallModulePath + path, slash == std::string::npos ? path : path.substr(slash + 1)};
}

void CallRoomController::request(const std::string& path, Json params, server::OutcomeCallback done) const {
  const CallRoute route = callRoute(path);
  client_->call(route.modulePath, route.action, params.is_object() ? std::move(params) : Json::object(),
                std::move(done));
}

void CallRoomController::setCall(std::optional<AppCall> call) { state_.set(state_.value().published(std::move(call))); }

void CallRoomController::refresh() { state_.set(state_.value().published(state_.value().call)); }

}  // namespace qv::calls
