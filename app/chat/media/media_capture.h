// A screen capture by mode: the folder made first, then the whole screen, the application's own
// frame, or a region chosen on the overlay over the whole screen's shot. Interface thread.
#pragma once

#include <filesystem>

#include "app/chat/media/media_capture_shot.h"
#include "app/core/core_enums.h"

namespace qv::chat {

// hide: whether the main window leaves the screen for the shot (never asked for the window mode).
// done gets the picture to send, none (nothing captured or the overlay cancelled), or a failure.
void captureScreen(Gtk::Widget& context, core::CaptureMode mode, const std::filesystem::path& folder, bool hide,
                   CaptureDone done);

}  // namespace qv::chat
