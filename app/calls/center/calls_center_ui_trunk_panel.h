// The body of the call card for a trunk call: the caller, the status line (its talk clock
// refreshed every second), and the controls: "Bỏ qua" and "Nghe máy" while it rings, else the
// microphone and "Gác máy".
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>

#include "app/calls/center/calls_center_state.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::calls {

class CallCenterController;
class StatusRow;

class TrunkCallPanel : public Gtk::Box {
 public:
  explicit TrunkCallPanel(std::shared_ptr<CallCenterController> controller);
  ~TrunkCallPanel() override;
  // Shows the call; parts that did not change stay as they are.
  void update(const CallCenterCall& call);
  const CallCenterCall& call() const { return *call_; }

 private:
  void refreshStatus();
  void onAccept();

  std::shared_ptr<CallCenterController> controller_;
  std::optional<CallCenterCall> call_;
  Gtk::Box identity_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box controls_{Gtk::ORIENTATION_HORIZONTAL};
  StatusRow* status_;
  Timer tick_{*this};
  // Cleared when the panel goes, so a late answer shows nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::calls
