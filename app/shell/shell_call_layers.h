// The in-app call layers that float over every section of the shell. They come with the calls
// section; until then each places itself where it will show and shows nothing. The call centre's
// card is calls::CallCenterOverlay.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// The current in-app call until the call screens come: its title, its phase (or end reason),
// the remote camera, and the buttons to answer, decline or hang up.
class CallOverlay : public View {
 public:
  CallOverlay();

 protected:
  Gtk::Widget* build() override;
};

// Pending join requests of in-app calls: 16 px from the top and 20 px from the right.
class JoinRequestStack : public View {
 public:
  JoinRequestStack();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::shell
