/*
 * Prepares the folder on a worker, then picks the capture path by mode back in the callback.
 * Full-screen and region captures share the screenshot tool; a region goes on to the overlay with
 * that shot.
 */
#include "app/chat/media/media_capture.h"

#include <gtkmm/widget.h>

#include <memory>

#include "app/chat/media/media_capture_overlay.h"
#include "app/core/core_background_task.h"
#include "app/core/core_private_files.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

void captureScreen(Gtk::Widget& context, core::CaptureMode mode, const std::filesystem::path& folder, bool hide,
                   CaptureDone done) {
  // Shared, because the success and failure callbacks and the nested ones need the same done.
  auto answer = std::make_shared<CaptureDone>(std::move(done));
  core::runInBackground(
      [folder] { core::makePrivateFolder(folder); },
      [&context, guard = WidgetGuard(context), mode, folder, hide, answer] {
        if (!guard.alive()) return;
        switch (mode) {
          case core::CaptureMode::fullScreen:
            return captureWithScreenshotTool(folder, hide, *answer);
          case core::CaptureMode::appWindow:
            return captureAppFrame(context, folder, *answer);
          case core::CaptureMode::region:
            break;
        }
        captureWithScreenshotTool(folder, hide, [&context, guard, folder, answer](CaptureOutcome shot) {
          // The widget can go while the tool runs; done then gets an empty outcome.
          if (!guard.alive()) return (*answer)({});
          // A failure or an empty shot passes on unchanged, without an overlay.
          if (!shot.path) return (*answer)(std::move(shot));
          showCaptureOverlay(context, *shot.path, folder,
                             [answer](std::optional<std::string> chosen) { (*answer)({std::move(chosen), ""}); });
        });
      },
      [answer](const std::string& error) { (*answer)({std::nullopt, error}); });
}

}  // namespace qv::chat
