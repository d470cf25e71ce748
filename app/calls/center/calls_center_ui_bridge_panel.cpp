/*
 * Shows a call carried by a phone and passes its end on to the controller. Callers feed it through
 * update(), which renews the status line and the route chip each time but rebuilds the body only
 * when the call has changed. Between updates a one-second timer renews the status line of a "pc"
 * call.
 */
#include "app/calls/center/calls_center_ui_bridge_panel.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {

void callByComputerPhoneApp(Gtk::Widget& context, const CallCenterCall& call) {
  // Turned false when the context goes; the keeper lives as long as the context.
  auto alive = std::make_shared<bool>(true);
  // The callback owns this heap-held shared_ptr and frees it. The flag itself lives on while the
  // pending answer below holds its own copy.
  context.add_destroy_notify_callback(new std::shared_ptr<bool>(alive), [](void* keeper) -> void* {
    auto* flag = static_cast<std::shared_ptr<bool>*>(keeper);
    **flag = false;
    delete flag;
    return nullptr;
  });
  Gtk::Widget* where = &context;
  core::openExternally("tel:" + call.phone, [alive, where](const std::string& error) {
    // An empty error means success. The answer may come after the context is gone, so the flag is
    // tested before where is used.
    if (error.empty() || !*alive) return;
    showCallCenterNotice(*where, ui::translateText("Không mở được ứng dụng gọi điện của máy tính"));
  });
}

PhoneBridgeCallPanel::PhoneBridgeCallPanel(std::shared_ptr<CallCenterController> controller)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), controller_(std::move(controller)) {
  set_name("phone-bridge-call-panel");
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  status_ = Gtk::make_managed<StatusRow>();
  top->pack_start(*status_, true, true);
  auto* chipBox = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                   [](const ui::AppPalette& p) {
                                                     return ui::BoxDecoration{p.softFill, ui::status::clear, 0, 8};
                                                   },
                                                   ui::Padding{8, 3, 8, 3});
  chip_ = ui::makeText("", 11.5, 500, "qv-fg-muted");
  chip_->set_name("call-route-chip");
  chipBox->content().pack_start(*chip_, false, false);
  chipBox->set_valign(Gtk::ALIGN_START);
  top->pack_start(*chipBox, false, false);
  pack_start(*top, false, false);
  body_.set_spacing(10);
  pack_start(body_, false, false);
  // Only the route through this computer shows a clock.
  tick_.startPeriodic(1000, [this] {
    // call_ is unset until the first update(), so earlier ticks do nothing.
    if (call_ && call_->via == "pc") refreshStatus();
  });
}

void PhoneBridgeCallPanel::update(const CallCenterCall& call) {
  // The comparison has to come before call_ is overwritten, or every call would look unchanged. An
  // equal call keeps its widgets, so the buttons aren't replaced while someone is using them.
  const bool same = call_ && *call_ == call;
  call_ = call;
  refreshStatus();
  chip_->set_text(bridgeRouteChip(call));
  if (same) return;
  // get_children() returns its own list, so deleting a child, which also takes it out of the box,
  // doesn't disturb the loop.
  for (Gtk::Widget* child : body_.get_children()) delete child;
  body_.pack_start(*buildCallerIdentity(call), false, false);
  const bool pc = call.via == "pc";
  if (pc) {
    Gtk::Label* hint = withinCard(ui::makeWrappedText(ui::translateText("Cần ứng dụng gọi điện đã ghép với điện thoại của bạn."),
                                           11.5, 400, "qv-fg-muted", 3));
    hint->set_xalign(0);
    body_.pack_start(*hint, false, false);
  }
  if (call.recording) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    line->set_name("call-recording-line");
    line->pack_start(*ui::makeIcon(ui::glyph::callRecordingReceived, 13, "qv-fg-accent"), false, false);
    Gtk::Label* text = withinCard(ui::makeWrappedText(
        ui::translateText("Đã nhận ghi âm — AI đang chuyển chữ và tóm tắt (xem ở lịch sử)"), 12, 400, "qv-fg-accent", 3));
    text->set_xalign(0);
    line->pack_start(*text, true, true);
    body_.pack_start(*line, false, false);
  }
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const bool connecting = call.phase == CallPhase::connecting;
  if (pc && !connecting) {
    auto* reopen = Gtk::make_managed<Gtk::Button>(ui::translateText("Mở lại"));
    reopen->get_style_context()->add_class("flat");
    reopen->set_name("call-reopen-dialer");
    reopen->signal_clicked().connect([this] {
      if (call_) callByComputerPhoneApp(*this, *call_);
    });
    buttons->pack_start(*reopen, false, false);
  }
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  // connecting is captured when the button is built, so its colours and click depend on a new
  // phase making the call compare unequal in update(), which rebuilds the button.
  auto* finish = Gtk::make_managed<care::CallActionButton>(
      connecting ? palette.softFill : ui::status::alert, connecting ? palette.muted : ui::status::white,
      ui::glyph::callHangUp, ui::translateText("Kết thúc & ghi kết quả"), [this, connecting] {
        // While the call is being made there is nothing to end yet.
        if (!connecting) controller_->finishPhoneCall();
      });
  buttons->pack_start(*finish, true, true);
  body_.pack_start(*buttons, false, false);
  // GTK 3 widgets start hidden, so without this call the rebuilt body would stay invisible.
  body_.show_all();
}

void PhoneBridgeCallPanel::refreshStatus() {
  if (!call_) return;
  // Only "pc" gets the computer glyph; another via value shows the Android one. The current time
  // is passed in so that the line can change between updates.
  status_->update(call_->via == "pc" ? ui::glyph::callViaComputer : ui::glyph::callViaAndroid,
                  bridgeStatusLine(*call_, nowMillis()));
}

}  // namespace qv::calls
