// The stage of a one-to-one call (`OneToOneStage`): the other person's camera filling it, else
// their avatar (pulsing green while the call rings out), with the name under it when small.
#pragma once

#include <gtkmm/overlay.h>

#include <optional>

#include "app/calls/room/calls_room_call.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class OneToOneStage : public Gtk::Overlay {
 public:
  OneToOneStage(const AppCall& call, const std::optional<Json>& remote, bool large = true);
  // The remote camera's texture shown, 0 when the avatar shows.
  int64_t shownTrack() const { return shownTrack_; }

 private:
  int64_t shownTrack_ = 0;
};

}  // namespace qv::calls
