// Taking the pictures a capture sends: the whole screen through the desktop's screenshot program
// (the main window hidden around it when asked) and the application's own frame drawn by the
// toolkit. Capture files are named by the epoch milliseconds, in the capture folder, mode 0600.
// Interface thread; the program runs as a child process, files are written on background jobs.
#pragma once

#include <cairomm/surface.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv::chat {

inline constexpr char kScreenshotProgram[] = "gnome-screenshot";
// How long the hidden window gets to leave the screen before the shot.
inline constexpr int kCaptureHideSettleMs = 300;
// A screenshot program still running after this is ended.
inline constexpr int kScreenshotTimeoutMs = 20'000;
// The name of the root's box around the main shell, which the window capture draws.
inline constexpr char kAppFrameName[] = "app-capture";

// "capture-<epoch ms>.png" in folder; a name already taken moves on by a millisecond, so each
// picture gets a fresh file.
std::filesystem::path captureTempPath(const std::filesystem::path& folder);

// A path, none (nothing captured, nothing to show), or the failure's text.
struct CaptureOutcome {
  std::optional<std::string> path;
  std::string error;
};
using CaptureDone = std::function<void(CaptureOutcome)>;

// With hide: the window is hidden, 300 ms pass, then "gnome-screenshot -f <path>" runs; afterwards
// (also when it could not start or was ended) the window is restored, shown and focused. A missing
// or empty file is none; a program that cannot start or is ended after 20 s is a failure.
void captureWithScreenshotTool(const std::filesystem::path& folder, bool hide, CaptureDone done);

// Draws the "app-capture" box of context's window at the window's scale into a PNG; a failure when
// the window has no such box on screen.
void captureAppFrame(Gtk::Widget& context, const std::filesystem::path& folder, CaptureDone done);

// Encodes the picture as PNG into a fresh capture file (mode 0600) on a background job.
void writeCapturePng(Cairo::RefPtr<Cairo::ImageSurface> picture, const std::filesystem::path& folder,
                     CaptureDone done);

}  // namespace qv::chat
