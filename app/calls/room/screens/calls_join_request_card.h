// The card of one request to join a call (`JoinRequestCard`): who asks, from which group, and
// the buttons that refuse or let them in.
#pragma once

#include <memory>

#include "app/calls/room/calls_room_join_requests.h"
#include "app/calls/room/screens/calls_control_button.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::calls {

// "thành viên nhóm" or "chưa ở trong nhóm — duyệt sẽ thêm vào nhóm", after the conversation's
// name and " · " when it has one.
std::string joinRequestDetail(const JoinRequest& request);

class JoinRequestCard : public ui::PaintedBox {
 public:
  // host carries the message bar of the outcome; it outlives the card, which the stack rebuilds as
  // the decision goes and comes back. A card of a request still deciding is built busy.
  JoinRequestCard(Gtk::Widget& host, std::shared_ptr<JoinRequestsController> controller, JoinRequest request);
  void onDecision(bool approve);
  bool busy() const { return busy_; }

 private:
  // Busy: both buttons disabled and "Cho vào" turning in place of its label.
  void setBusy(bool busy);

  Gtk::Widget& host_;
  std::weak_ptr<JoinRequestsController> controller_;
  JoinRequest request_;
  bool busy_ = false;
  Gtk::Widget* buttons_ = nullptr;
  CallPillButton* approve_ = nullptr;
};

}  // namespace qv::calls
