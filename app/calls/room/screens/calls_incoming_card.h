// The card of a ringing in-app call (`IncomingCallCard`): the caller (or the group) pulsing
// green, "Cuộc gọi {kind} đến…", and the buttons to decline, answer by voice only (video calls)
// and answer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/calls/room/calls_room_call.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::calls {

class CallRoomController;

struct IncomingGroupInfo {
  std::string title;
  int memberCount = 0;
  std::optional<std::string> avatarUrl;
};

class IncomingCallCard : public ui::PaintedBox {
 public:
  // group: the conversation of a group call, when it is known.
  IncomingCallCard(Gtk::Widget& host, std::shared_ptr<CallRoomController> controller, const AppCall& call,
                   std::optional<IncomingGroupInfo> group);
};

// "Cuộc gọi video đến…" or "Cuộc gọi thoại đến…"; for a group: "<caller> đang gọi <kind> nhóm",
// with " · <n> thành viên" when the conversation is known.
std::string incomingCallLine(const AppCall& call, const std::optional<IncomingGroupInfo>& group);

}  // namespace qv::calls
