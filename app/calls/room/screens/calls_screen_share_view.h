// A shared screen in the call panel (`ScreenShareView`): the share's picture letter-boxed on a
// black box, a label in its top-left corner, and, when the platform refused the capture, the card
// that explains why the others see black.
#pragma once

#include <gtkmm/overlay.h>

#include <cstdint>
#include <string>

namespace qv::calls {

class ScreenShareView : public Gtk::Overlay {
 public:
  ScreenShareView(int64_t track, const std::string& label, bool full, bool showBlackScreenHint);
};

// The help for a refused screen-recording permission: the steps, then the system's settings.
void showScreenRecordingPermissionDialog(Gtk::Widget& context);

}  // namespace qv::calls
