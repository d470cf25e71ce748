// The holder of the current in-app call (`CallRoomController`): its requests to the server's call
// API and the publication of its state. The media room, the timers and the socket events build
// on these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/calls/room/calls_room_call.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::calls {

inline constexpr const char* kCallModulePath = "api/v1/call/";

// Where a call request goes: the module path "api/v1/call/" + path and, as its action, the
// path's last "/"-separated segment ("calls/42/recording/start" gives "start").
struct CallRoute {
  std::string modulePath;
  std::string action;
};
CallRoute callRoute(const std::string& path);

class CallRoomController {
 public:
  explicit CallRoomController(std::shared_ptr<const server::ApiClient> client) : client_(std::move(client)) {}
  CallRoomController(const CallRoomController&) = delete;
  CallRoomController& operator=(const CallRoomController&) = delete;

  // Sends a call request (params an object; anything else goes as {}); done gets the server's
  // answer map, or the failure as it came.
  void request(const std::string& path, Json params, server::OutcomeCallback done) const;

  const CallRoomState& state() const { return state_.value(); }
  ValueNotifier<CallRoomState>& notifier() { return state_; }
  // Publishes the call (none clears it) with the revision raised by one.
  void setCall(std::optional<AppCall> call);
  // Publishes the same call again with the revision raised by one.
  void refresh();

 private:
  std::shared_ptr<const server::ApiClient> client_;
  ValueNotifier<CallRoomState> state_{CallRoomState{}};
};

}  // namespace qv::calls
