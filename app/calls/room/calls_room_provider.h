// The open account's call room: made at its first read, disposed with the
// account's scope.
#pragma once

#include <memory>

#include "app/calls/room/calls_room_controller.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::calls {

extern const Holder<std::shared_ptr<CallRoomController>> callRoomProvider;

}  // namespace qv::calls
