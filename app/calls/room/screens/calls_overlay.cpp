/*
 * Turns the state of the current call into one child widget: none, the incoming card or the call
 * panel. Each build takes a snapshot of the controller's room and passes it on as plain inputs,
 * while the size of the layer is set to match the child. The two flags kept between builds hold
 * whether the panel is maximised and whether a remote share was already seen.
 */
#include "app/calls/room/screens/calls_overlay.h"

#include "app/calls/room/calls_room_provider.h"
#include "app/calls/room/screens/calls_incoming_card.h"
#include "app/calls/room/screens/calls_panel.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"

namespace qv::calls {

using core::ICallPhase;

namespace {

constexpr int kEdge = 20;
constexpr int kFullLeft = 90;  // the navigation rail stays usable
constexpr int kFullEdge = 24;
constexpr int kShadowRoom = 30;

}  // namespace

AppCallOverlay::AppCallOverlay() { set_name("app-call-overlay"); }

// The layer takes the panel's clicks only, so it is as large as the panel and the room of its
// shadow: the panel keeps its distance to the window's edges inside the layer.
void AppCallOverlay::place(bool fill, int width, int height) {
  set_halign(fill ? Gtk::ALIGN_FILL : Gtk::ALIGN_END);
  set_valign(fill ? Gtk::ALIGN_FILL : Gtk::ALIGN_END);
  // A size of -1 leaves the request to the child. A floating panel of 360 x 480 gives a layer of
  // 410 x 530, which adds 30 for the shadow and 20 for the distance to the window's edge.
  set_size_request(width < 0 || fill ? -1 : width + kShadowRoom + kEdge, height < 0 || fill ? -1 : height + kShadowRoom + kEdge);
}

// The margins have to match the sums in place: 30 on the left and top, 20 on the right and bottom.
void AppCallOverlay::keepDistance(Gtk::Widget& shown, bool fill) {
  shown.set_margin_start(fill ? kFullLeft : kShadowRoom);
  shown.set_margin_top(fill ? kFullEdge : kShadowRoom);
  shown.set_margin_end(fill ? kFullEdge : kEdge);
  shown.set_margin_bottom(fill ? kFullEdge : kEdge);
  if (!fill) {
    shown.set_halign(Gtk::ALIGN_END);
    shown.set_valign(Gtk::ALIGN_END);
  }
}

Gtk::Widget* AppCallOverlay::build() {
  const auto controller = watch(callRoomProvider);
  const CallRoomState state = watch(controller->notifier());
  // Both flags go back with the end of a call, so the next one starts small and its first share
  // maximises the panel again.
  if (!state.call) {
    expanded_ = false;
    remoteShareSeen_ = false;
    place(false, -1, -1);
    return nullptr;
  }
  const AppCall& call = *state.call;
  const MediaRoom* room = controller->room();
  // A missing room counts as a room without remotes.
  const std::vector<Json> remotes = room ? room->remotes() : std::vector<Json>{};
  const bool sharing = remoteScreenSharer(remotes).has_value();
  // Acts on the change from no share to a share, so a panel the user has shrunk stays small while
  // that share goes on. The end of the share does not shrink it.
  if (sharing && !remoteShareSeen_) expanded_ = true;
  remoteShareSeen_ = sharing;

  std::optional<store::ConversationRow> conversation;
  if (call.group && !call.conversationId.empty()) conversation = watch(chat::conversationByIdProvider(call.conversationId));
  if (call.phase == ICallPhase::incoming) {
    place(false, -1, -1);
    std::optional<IncomingGroupInfo> group;
    // The group stays empty until its conversation is known, and the card then falls back to the
    // caller's name.
    if (conversation) group = IncomingGroupInfo{conversation->title.value_or(""), static_cast<int>(conversation->memberCount),
                                                conversation->avatarUrl};
    auto* card = Gtk::make_managed<IncomingCallCard>(*this, controller, call, group);
    keepDistance(*card, false);
    return card;
  }

  CallPanelInputs inputs;
  inputs.call = call;
  // An empty Json stands for a local participant who is not there yet.
  inputs.local = room && room->hasLocalParticipant() ? room->local() : Json();
  inputs.remotes = remotes;
  inputs.full = expanded_;
  inputs.captureDenied = controller->screenCaptureDenied();
  if (conversation) {
    inputs.conversationTitle = conversation->title;
    inputs.memberCount = static_cast<int>(conversation->memberCount);
  }
  if (call.group) {
    inputs.currentUserId = watch(session::sessionProvider)->userId();
    const chat::MemberList members = watch(chat::conversationMembersProvider(call.conversationId));
    // The list is captured by value, so the lookup stays valid after this build returns. An id
    // that is not in it gives nullopt.
    inputs.members = [members](const std::string& id) -> std::optional<CallMember> {
      for (const auto& [user, role] : members) {
        if (user.id == id) return CallMember{user.name.value_or(""), user.avatarPath, user.avatarUrl};
      }
      return std::nullopt;
    };
  }
  const PanelSize size = floatingPanelSize(call);
  if (expanded_) {
    place(true, -1, -1);
  } else {
    place(false, size.width, size.height);
  }
  // Flipping the flag changes nothing on screen by itself; markDirty asks for the build that makes
  // a panel of the other size.
  auto* panel = Gtk::make_managed<AppCallPanel>(*this, controller, std::move(inputs), [this] {
    expanded_ = !expanded_;
    markDirty();
  });
  if (!expanded_) panel->set_size_request(size.width, size.height);
  keepDistance(*panel, expanded_);
  return panel;
}

}  // namespace qv::calls
