/*
 * Draws the current in-app call as a centred card, built from the call room's state: remote
 * picture, peer name, status, notice and buttons. The phase decides which buttons appear, and each
 * press goes back to the call room controller, whose watched state gives the next card. The join
 * request layer only takes its corner and builds nothing.
 */
#include "app/shell/shell_call_layers.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/calls/room/calls_room_provider.h"
#include "app/calls/room/screens/calls_record_press.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_video_track_view.h"

namespace qv::shell {
namespace {

using core::ICallPhase;

const char* phaseText(ICallPhase phase, bool video) {
  switch (phase) {
    case ICallPhase::incoming: return video ? "Cuộc gọi video đến" : "Cuộc gọi thoại đến";
    case ICallPhase::outgoing: return "Đang gọi…";
    case ICallPhase::connecting: return "Đang kết nối…";
    case ICallPhase::active: return "Đang trong cuộc gọi";
    case ICallPhase::ended: return "Cuộc gọi đã kết thúc";
  }
  // Reached only by a value outside the listed phases; with no default case, a compiler can warn
  // when a new phase lacks its text.
  return "";
}

// An empty press connects nothing, for callers whose handler needs the finished button and is
// connected afterwards.
Gtk::Button* callButton(const std::string& label, const char* cssClass, std::function<void()> press) {
  auto* button = Gtk::make_managed<Gtk::Button>(ui::translateText(label));
  button->get_style_context()->add_class(cssClass);
  if (press) button->signal_clicked().connect(std::move(press));
  return button;
}

}  // namespace

CallOverlay::CallOverlay() {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

Gtk::Widget* CallOverlay::build() {
  const auto controller = watch(calls::callRoomProvider);
  const calls::CallRoomState state = watch(controller->notifier());
  if (!state.call) return nullptr;
  const calls::AppCall& call = *state.call;
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 10, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.surface, p.border, 1, 14};
  }, ui::Padding{16, 16, 16, 16});
  card->set_size_request(360, -1);
  // Zero stands for no picture, whether there is no room yet or the room has no remote camera
  // texture. Even with a texture, the picture waits for the active phase.
  const int64_t texture = controller->room() ? controller->room()->remoteCameraTexture() : 0;
  if (texture != 0 && call.phase == ICallPhase::active) {
    auto* picture = Gtk::make_managed<VideoTrackView>();
    picture->set_size_request(328, 184);
    picture->setTexture(texture);
    card->content().pack_start(*picture, false, false);
  }
  card->content().pack_start(*ui::makeText(call.peerName, 17, 600, "qv-fg-text", true), false, false);
  // The end reason counts only once the call has ended: a reason "Busy" is shown as it is, while a
  // missing or empty one falls back to the phase text.
  const std::string status = call.phase == ICallPhase::ended && call.endReason && !call.endReason->empty()
                                 ? *call.endReason
                                 : phaseText(call.phase, call.video);
  card->content().pack_start(*ui::makeText(ui::translateText(status), 13, 400, "qv-fg-muted", true), false, false);
  if (const auto notice = call.shownNotice()) {
    card->content().pack_start(*ui::makeWrappedText(*notice, 12, 400, "qv-fg-muted", 2), false, false);
  }
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  // The handlers hold the controller weakly, so a button does not keep it alive.
  std::weak_ptr<calls::CallRoomController> weak = controller;
  if (call.phase == ICallPhase::incoming) {
    buttons->pack_start(*callButton("Từ chối", "qv-dialog-button", [weak] {
      if (auto c = weak.lock()) c->reject();
    }), false, false);
    auto* answer = callButton("Trả lời", "qv-filled-button", {});
    // The answer to accept may come after a rebuild has destroyed this button, so the guard is
    // asked before the button is used to place the message. No error means nothing is shown.
    answer->signal_clicked().connect([weak, answer, alive = WidgetGuard(*answer)] {
      if (auto c = weak.lock()) {
        c->accept(std::nullopt, [answer, alive](std::optional<std::string> error) {
          if (error && alive.alive()) ui::showSnack(*answer, *error);
        });
      }
    });
    buttons->pack_start(*answer, false, false);
  } else if (call.phase == ICallPhase::ended) {
    buttons->pack_start(*callButton("Đóng", "qv-dialog-button", [weak] {
      if (auto c = weak.lock()) c->dismissEnded();
    }), false, false);
  } else {
    // A running recording keeps its button even when canRecord is false, so it can still be
    // stopped.
    if (call.phase == ICallPhase::active && (call.canRecord || call.recording)) {
      auto* record = callButton(call.recording ? "Dừng ghi" : "Ghi", "qv-dialog-button", {});
      record->signal_clicked().connect([record, weak] { calls::onRecordPressed(*record, weak.lock()); });
      buttons->pack_start(*record, false, false);
    }
    buttons->pack_start(*callButton("Kết thúc", "qv-dialog-button", [weak] {
      if (auto c = weak.lock()) c->endCall();
    }), false, false);
  }
  card->content().pack_start(*buttons, false, false);
  return card;
}

JoinRequestStack::JoinRequestStack() {
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_START);
  set_margin_top(16);
  set_margin_end(20);
}

Gtk::Widget* JoinRequestStack::build() { return nullptr; }

}  // namespace qv::shell
