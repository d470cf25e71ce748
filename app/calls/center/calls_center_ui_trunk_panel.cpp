/*
 * Shows one trunk call and passes the user's clicks to the controller. Each update() stores the
 * call, redraws the status line, and rebuilds the identity block or the controls only when the
 * fields they show have changed. A one-second timer redraws the status line from the stored call
 * between updates. The buttons change nothing here themselves: the panel shows a new phase or mute
 * state when the next update() brings it.
 */
#include "app/calls/center/calls_center_ui_trunk_panel.h"

#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

// What the identity block shows; a change of anything else keeps it.
bool sameCaller(const CallCenterCall& a, const CallCenterCall& b) {
  // The phase counts only as ringing or not, because the glow depends on nothing else. A step
  // between two phases that are not ringing keeps the block.
  return a.name == b.name && a.phone == b.phone && a.crmCard == b.crmCard &&
         (a.phase == CallPhase::ringing) == (b.phase == CallPhase::ringing);
}

// Covers what the controls depend on: ringing chooses the pair of buttons, and muted chooses the
// microphone's glyph and label.
bool sameControls(const CallCenterCall& a, const CallCenterCall& b) {
  return (a.phase == CallPhase::ringing) == (b.phase == CallPhase::ringing) && a.muted == b.muted;
}

}  // namespace

// The panel has no call until the first update(), which must come before call() is used.
TrunkCallPanel::TrunkCallPanel(std::shared_ptr<CallCenterController> controller)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), controller_(std::move(controller)) {
  set_name("trunk-call-panel");
  status_ = Gtk::make_managed<StatusRow>();
  pack_start(*status_, false, false);
  pack_start(identity_, false, false);
  controls_.set_spacing(10);
  controls_.set_margin_top(4);
  pack_start(controls_, false, false);
  tick_.startPeriodic(1000, [this] { refreshStatus(); });
}

void TrunkCallPanel::update(const CallCenterCall& call) {
  // The old call is copied before call_ is overwritten, as both comparisons below need it. On the
  // first update it is empty, so both blocks are built.
  const std::optional<CallCenterCall> before = call_;
  call_ = call;
  refreshStatus();
  if (!before || !sameCaller(*before, call)) {
    for (Gtk::Widget* child : identity_.get_children()) delete child;
    // A green glow pulses around the caller while the call rings.
    auto* glow = Gtk::make_managed<ui::RingingGlow>(call.phase == CallPhase::ringing, buildCallerAvatar(call));
    identity_.pack_start(*buildCallerIdentity(call, glow), false, false);
    identity_.show_all();
  }
  // Muting during a talk passes the identity test unchanged but fails this one, so only the
  // controls are rebuilt. The end of ringing rebuilds both.
  if (before && sameControls(*before, call)) return;
  for (Gtk::Widget* child : controls_.get_children()) delete child;
  if (call.phase == CallPhase::ringing) {
    // The two answer buttons share the width equally; the other branch turns this off again
    // because the same box then holds one centred row.
    controls_.set_homogeneous(true);
    auto* skip = Gtk::make_managed<care::CallActionButton>(ui::AppPalette::of(*this).softFill, ui::AppPalette::of(*this).text,
                                                           ui::glyph::callHangUp, ui::translateText("Bỏ qua"),
                                                           [this] { controller_->dismissIncoming(); });
    auto* answer = Gtk::make_managed<care::CallActionButton>(ui::status::success, ui::status::white, ui::glyph::phone,
                                                             ui::translateText("Nghe máy"), [this] { onAccept(); });
    controls_.pack_start(*skip, true, true);
    controls_.pack_start(*answer, true, true);
  } else {
    controls_.set_homogeneous(false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 28);
    row->set_halign(Gtk::ALIGN_CENTER);
    row->set_hexpand(true);
    auto* mic = Gtk::make_managed<care::CallControlButton>(
        call.muted ? ui::glyph::callMicrophoneOff : ui::glyph::callMicrophone,
        call.muted ? ui::translateText("Bật mic") : ui::translateText("Tắt mic"), [this] { controller_->toggleMute(); },
        std::nullopt, call.muted);
    auto* hangUp = Gtk::make_managed<care::CallControlButton>(ui::glyph::callHangUp, ui::translateText("Gác máy"),
                                                              [this] { controller_->hangUp(); }, ui::status::alert, false);
    row->pack_start(*mic, false, false);
    row->pack_start(*hangUp, false, false);
    controls_.pack_start(*row, true, true);
  }
  controls_.show_all();
}

void TrunkCallPanel::refreshStatus() {
  // The timer can fire before the first update(), when there is no call to describe.
  if (!call_) return;
  const char32_t glyph = call_->direction == "inbound" ? ui::glyph::callIncoming : ui::glyph::callOutgoing;
  status_->update(glyph, trunkStatusLine(*call_, nowMillis()));
}

TrunkCallPanel::~TrunkCallPanel() { *alive_ = false; }

void TrunkCallPanel::onAccept() {
  controller_->accept([this, alive = alive_](std::optional<std::string> error) {
    // Only an error is shown here; a successful answer needs no action from this callback.
    if (!*alive || !error) return;
    showCallCenterNotice(*this, *error);
  });
}

}  // namespace qv::calls
