/*
 * Fills the stage once, at construction, with either the other person's video or their avatar; a
 * change of track or phase needs a new stage.
 */
#include "app/calls/room/screens/calls_one_to_one_stage.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include "app/calls/room/calls_room_panel_rules.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/calls/room/screens/calls_video.h"

namespace qv::calls {

using core::ICallPhase;

OneToOneStage::OneToOneStage(const AppCall& call, const std::optional<Json>& remote, bool large) {
  // The empty drawing area is the overlay's main child and so sets its size; the video or the
  // avatar is laid over it.
  add(*Gtk::make_managed<Gtk::DrawingArea>());
  // Track 0 means no camera picture. An ended call also gets 0, so it shows the avatar even if a
  // remote is still passed.
  const int64_t track = remote && call.phase != ICallPhase::ended ? participantVideoTrack(*remote) : 0;
  if (track != 0) {
    add_overlay(*makeCallVideo(track, VideoTrackView::Fit::cover));
    shownTrack_ = track;
    return;
  }
  const std::string ownName = remote ? remote->value("name", "") : "";
  const std::string name = ownName.empty() ? call.peerName : ownName;
  const bool outgoing = call.phase == ICallPhase::outgoing;
  // The peer's picture is used while the call rings out or nobody has joined; otherwise the avatar
  // gets the name alone.
  const std::optional<std::string> picture = outgoing || !remote ? call.peerAvatarUrl : std::nullopt;
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, picture, large ? 92 : 56);
  Gtk::Widget* face = avatar;
  if (outgoing) face = Gtk::make_managed<ui::PulseGlow>(avatar);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  face->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*face, false, false);
  if (!large) column->pack_start(*ui::makeColouredText(name, 13, 500, ui::status::white), false, false);
  add_overlay(*column);
}

}  // namespace qv::calls
