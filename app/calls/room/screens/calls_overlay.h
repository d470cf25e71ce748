// The in-app call's layer over the main window (`AppCallOverlay`): nothing without a call, the
// incoming-call card while one rings, else the call panel at the bottom right, or filling the
// window but the navigation strip when maximised (once by itself when someone starts sharing).
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

class AppCallOverlay : public View {
 public:
  AppCallOverlay();
  bool expanded() const { return expanded_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void place(bool fill, int width, int height);
  static void keepDistance(Gtk::Widget& shown, bool fill);

  bool expanded_ = false;
  bool remoteShareSeen_ = false;
};

// The join requests over the window's top right (`JoinRequestsOverlay`): the first three cards
// 10 apart and "+{p} người khác đang chờ" for the rest.
class JoinRequestsOverlay : public View {
 public:
  JoinRequestsOverlay();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::calls
