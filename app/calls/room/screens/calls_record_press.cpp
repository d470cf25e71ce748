/*
 * Starts or stops a call's recording, asking first only before a start, and reports the outcome at
 * the button. The dialog and the toggle answer through callbacks, so each one checks that the
 * button still lives before using it.
 */
#include "app/calls/room/screens/calls_record_press.h"

#include <gtkmm/widget.h>

#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/screens/calls_confirm_dialog.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::calls {
namespace {

void toggle(Gtk::Widget& button, const std::shared_ptr<CallRoomController>& controller, bool wasRecording) {
  controller->toggleRecording([&button, alive = WidgetGuard(button), wasRecording](std::optional<std::string> error) {
    // Only the message is dropped here; the toggle has already been answered.
    if (!alive.alive()) return;
    ui::showSnack(button, error ? *error
                                : ui::translateText(wasRecording ? "Đã dừng ghi — biên bản sẽ được gửi vào cuộc trò chuyện"
                                                                 : "Đã bắt đầu ghi cuộc gọi"));
  });
}

}  // namespace

void onRecordPressed(Gtk::Widget& button, const std::shared_ptr<CallRoomController>& controller) {
  if (!controller || !controller->call()) return;
  // Read before the toggle, since the message names the change made from this state.
  const bool wasRecording = controller->call()->recording;
  if (wasRecording) return toggle(button, controller, true);
  // Held weakly, so an open dialog does not keep the controller alive.
  std::weak_ptr<CallRoomController> weak = controller;
  confirmStartRecording(button, [&button, alive = WidgetGuard(button), weak](bool confirmed) {
    auto controller = weak.lock();
    if (confirmed && controller && alive.alive()) toggle(button, controller, false);
  });
}

}  // namespace qv::calls
