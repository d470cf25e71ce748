// The body of the call card for a call placed through this computer's phone application or a
// paired Android phone: its progress as the phone reports it, the caller, and "Kết thúc & ghi kết
// quả", which leads to the wrap-up ("Mở lại" first for a call through this computer).
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>

#include "app/calls/center/calls_center_state.h"
#include "engine/toolkit/toolkit_timer.h"

namespace Gtk {
class Label;
}

namespace qv::calls {

class CallCenterController;
class StatusRow;

// Opens "tel:" + the call's phone with the desktop's phone application; a failure shows "Không
// mở được ứng dụng gọi điện của máy tính" in a 4 s bar at context while it is still there.
void callByComputerPhoneApp(Gtk::Widget& context, const CallCenterCall& call);

class PhoneBridgeCallPanel : public Gtk::Box {
 public:
  explicit PhoneBridgeCallPanel(std::shared_ptr<CallCenterController> controller);
  void update(const CallCenterCall& call);
  const CallCenterCall& call() const { return *call_; }

 private:
  void refreshStatus();

  std::shared_ptr<CallCenterController> controller_;
  std::optional<CallCenterCall> call_;
  StatusRow* status_;
  Gtk::Label* chip_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
  Timer tick_{*this};
};

}  // namespace qv::calls
