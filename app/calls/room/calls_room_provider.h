// The open account's call room and its join requests: made at their first read, disposed with
// the account's scope.
#pragma once

#include <memory>

#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/calls_room_join_requests.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::calls {

extern const Holder<std::shared_ptr<CallRoomController>> callRoomProvider;
// The open account's pending requests to join its calls.
extern const Holder<std::shared_ptr<JoinRequestsController>> joinRequestsProvider;

}  // namespace qv::calls
