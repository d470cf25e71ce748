/*
 * Builds the card of a ringing call once, from the call and the group details it is handed, and
 * wires its buttons to the room controller. The texts and the picture do not change afterwards; a
 * changed call needs a new card. The button callbacks hold the controller weakly, and an error
 * from answering is shown on the host widget, because the answer may come when the card is already
 * gone.
 */
#include "app/calls/room/screens/calls_incoming_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/screens/calls_control_button.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_palette_in_call.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::calls {

// The group details count for a group call alone. Without them the line just ends after "nhóm";
// with a memberCount of 5 it goes on with " · 5 thành viên".
std::string incomingCallLine(const AppCall& call, const std::optional<IncomingGroupInfo>& group) {
  const std::string kind = call.video ? "video" : "thoại";
  if (!call.group) return ui::translateText("Cuộc gọi {kind} đến…", {{"kind", kind}});
  std::string line = call.peerName + " đang gọi " + kind + " nhóm";
  if (group) line += " · " + std::to_string(group->memberCount) + " thành viên";
  return line;
}

IncomingCallCard::IncomingCallCard(Gtk::Widget& host, std::shared_ptr<CallRoomController> controller,
                                   const AppCall& call, std::optional<IncomingGroupInfo> group)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 14,
                     [](const ui::AppPalette&) {
                       // The palette argument is ignored, so the card keeps the in-call colours
                       // under whichever app palette is in force.
                       return ui::BoxDecoration{ui::inCallColour::panel, ui::status::white.withOpacity(0.06), 1, 20,
                                                ui::BoxShadow{ui::status::black.withOpacity(0.3), 10, 28}};
                     },
                     ui::Padding{16, 16, 16, 16}) {
  set_name("incoming-call-card");
  set_size_request(340, -1);
  // A group call counts as one here when its conversation is known too. Until then the title and
  // the picture are the caller's, and a known group with an empty title still shows the caller's
  // name.
  const bool asGroup = call.group && group;
  const std::string title = asGroup && !group->title.empty() ? group->title : call.peerName;
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(title, std::nullopt,
                                                   asGroup ? group->avatarUrl : call.peerAvatarUrl, 52);
  auto* ring = Gtk::make_managed<ui::PulseGlow>(avatar);
  ring->set_valign(Gtk::ALIGN_CENTER);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* titleLabel = ui::makeColouredText(title, 16, 600, ui::status::white);
  titleLabel->set_halign(Gtk::ALIGN_START);
  texts->pack_start(*titleLabel, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  const ui::AppColor dim = ui::status::white.withOpacity(0.6);
  line->pack_start(*ui::makeColouredIcon(call.video ? ui::glyph::inCallCamera : ui::glyph::richPhone, 13, dim), false,
                   false);
  line->pack_start(*ui::makeColouredText(incomingCallLine(call, group), 12.5, 400, dim), true, true);
  texts->pack_start(*line, false, false);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  top->pack_start(*ring, false, false);
  top->pack_start(*texts, true, true);
  content().pack_start(*top, false, false);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Equal widths, whether the row holds two buttons (voice call) or three (video call).
  buttons->set_homogeneous(true);
  // Weak, so the card does not keep the controller alive; a press after it has gone does nothing.
  std::weak_ptr<CallRoomController> weak = controller;
  // Shared by both answer buttons: withVideo goes to accept unchanged. The raw host pointer is
  // used only after the guard has said the host still lives.
  const auto answer = [weak, hostPtr = &host, alive = WidgetGuard(host)](std::optional<bool> withVideo) {
    if (auto c = weak.lock()) {
      c->accept(withVideo, [hostPtr, alive](std::optional<std::string> error) {
        if (error && alive.alive()) ui::showSnack(*hostPtr, *error);
      });
    }
  };
  buttons->pack_start(*Gtk::make_managed<CallPillButton>(ui::status::alert, ui::glyph::callHangUp,
                                                         ui::translateText("Từ chối"),
                                                         [weak] {
                                                           if (auto c = weak.lock()) c->reject();
                                                         }),
                      true, true);
  // Answering by voice is offered for video calls alone and passes an explicit false.
  if (call.video) {
    buttons->pack_start(*Gtk::make_managed<CallPillButton>(ui::status::white.withOpacity(0.14), ui::glyph::richPhone,
                                                           ui::translateText("Nghe thoại"),
                                                           [answer] { answer(false); }),
                        true, true);
  }
  // nullopt states no wish about video and leaves that to accept. The icon follows the kind of
  // call.
  buttons->pack_start(*Gtk::make_managed<CallPillButton>(ui::status::success,
                                                         call.video ? ui::glyph::inCallCamera : ui::glyph::richPhone,
                                                         "Nghe", [answer] { answer(std::nullopt); }),
                      true, true);
  content().pack_start(*buttons, false, false);
  // The alert role marks the card for assistive technology as something that calls for attention,
  // under the same title as the one on screen.
  setAccessible(*this, title, AccessibleRole::alert);
}

}  // namespace qv::calls
