/*
 * Produces a capture PNG in one of two ways and reports it through a callback: by running the
 * screenshot program as a child process, or by drawing the application's frame into a cairo
 * surface that a background job encodes. A program run passes from captureWithScreenshotTool
 * through runProgram to programEnded, with one shared ShotRun carrying the path, callback and
 * timer. Its outcomes leave through finish, so a hidden window is brought back first. An outcome
 * with neither path nor error text means that nothing was captured.
 */
#include "app/chat/media/media_capture_shot.h"

#include <cairo.h>
#include <gio/gio.h>
#include <gtkmm/container.h>
#include <gtkmm/window.h>
#include <sys/stat.h>

#include <memory>
#include <system_error>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_private_files.h"
#include "app/core/core_window_manager.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

namespace fs = std::filesystem;
using ui::translateText;

namespace {

// One run of the screenshot program, shared by its steps.
struct ShotRun {
  fs::path path;
  bool hide = false;
  CaptureDone done;
  // An owned reference, null until the program has started and still null when it could not.
  GSubprocess* process = nullptr;
  TimerId deadline = 0;
  bool ended = false;  // by us, after the time allowed
  ~ShotRun() {
    if (process) g_object_unref(process);
  }
};

// The window comes back (when it was hidden) before the caller hears the outcome.
void finish(const std::shared_ptr<ShotRun>& run, CaptureOutcome outcome) {
  if (!run->hide) return run->done(std::move(outcome));
  core::window::callInOrder({{"restore"}, {"show"}, {"focus"}},
                            [run, outcome = std::move(outcome)]() mutable { run->done(std::move(outcome)); });
}

// A non-empty file is the shot, kept private; a missing or empty one is nothing.
CaptureOutcome shotOf(const fs::path& path) {
  std::error_code failed;
  const auto size = fs::file_size(path, failed);
  if (failed || size == 0) return {};
  ::chmod(path.c_str(), 0600);
  return {path.string(), ""};
}

void programEnded(GObject*, GAsyncResult* result, gpointer data) {
  // Takes over the heap-allocated pointer that runProgram handed to the wait and frees it on
  // return; the copy below keeps the run alive through finish.
  std::unique_ptr<std::shared_ptr<ShotRun>> held(static_cast<std::shared_ptr<ShotRun>*>(data));
  const std::shared_ptr<ShotRun> run = *held;
  clock().cancelTimer(run->deadline);
  // The exit status says nothing we rely on: the file does.
  g_subprocess_wait_finish(run->process, result, nullptr);
  // Once the deadline has struck, the run is a failure even if a file exists.
  if (run->ended) {
    std::error_code ignored;
    fs::remove(run->path, ignored);  // possibly half written
    finish(run, {std::nullopt, translateText("Chương trình chụp màn hình không phản hồi sau 20 giây")});
    return;
  }
  finish(run, shotOf(run->path));
}

void runProgram(const std::shared_ptr<ShotRun>& run) {
  const std::string path = run->path.string();
  // The arguments go to the program without a shell, so a folder with spaces needs no quoting. The
  // local string must live until the spawn, since argv points into it.
  const char* argv[] = {kScreenshotProgram, "-f", path.c_str(), nullptr};
  GError* error = nullptr;
  run->process = g_subprocess_newv(argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE), &error);
  if (!run->process) {
    // A desktop without the program is the likely cause; say so in the user's words.
    const bool missing = !error || g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT);
    // The message is copied into text before g_clear_error frees it.
    const std::string text = missing ? translateText("Chưa cài chương trình chụp màn hình {p}", {{"p", kScreenshotProgram}})
                                     : std::string(error->message);
    if (error) g_warning("[capture] %s could not start: %s", kScreenshotProgram, error->message);
    g_clear_error(&error);
    finish(run, {std::nullopt, text});
    return;
  }
  // The timer holds a weak pointer, so a pending deadline does not keep a finished run alive.
  std::weak_ptr<ShotRun> weak = run;
  run->deadline = clock().startTimer(kScreenshotTimeoutMs, [weak] {
    if (auto running = weak.lock()) {
      // Set before the kill, so programEnded finds it when the process is gone. The timer does not
      // answer the caller itself; the wait's callback does, which keeps it to one answer.
      running->ended = true;
      g_subprocess_force_exit(running->process);
    }
  });
  // The extra shared pointer keeps the run alive until the callback, as nothing else needs to hold
  // it by then.
  g_subprocess_wait_async(run->process, nullptr, programEnded, new std::shared_ptr<ShotRun>(run));
}

// Searches depth first, starting with the widget itself, and returns the first match or null.
Gtk::Widget* findNamed(Gtk::Widget& widget, const std::string& name) {
  if (widget.get_name() == name) return &widget;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (!container) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = findNamed(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

// The folder need not exist: no file is found in it, so the first name is returned. With
// capture-1000.png and capture-1001.png present, a start at 1000 gives capture-1002.png.
fs::path captureTempPath(const fs::path& folder) {
  std::int64_t millis = clock().nowMicros() / 1000;
  fs::path path;
  std::error_code ignored;
  do {
    path = folder / ("capture-" + std::to_string(millis++) + ".png");
  } while (fs::exists(path, ignored));
  return path;
}

void captureWithScreenshotTool(const fs::path& folder, bool hide, CaptureDone done) {
  auto run = std::make_shared<ShotRun>();
  run->path = captureTempPath(folder);
  run->hide = hide;
  run->done = std::move(done);
  if (!hide) return runProgram(run);
  // Whatever the hide answers, the shot goes on: a window that did not hide is in the picture.
  core::window::call("hide", Json::object(), [run](const ChannelResult&) {
    clock().startTimer(kCaptureHideSettleMs, [run] { runProgram(run); });
  });
}

void captureAppFrame(Gtk::Widget& context, const fs::path& folder, CaptureDone done) {
  Gtk::Widget* top = context.get_toplevel();
  Gtk::Widget* frame = top ? findNamed(*top, kAppFrameName) : nullptr;
  // An unmapped frame would draw nothing, so it is reported like a missing one.
  if (!frame || !frame->get_mapped()) {
    done({std::nullopt, translateText("Không tìm thấy khung ứng dụng để chụp")});
    return;
  }
  const int scale = frame->get_scale_factor();
  const int width = frame->get_allocated_width(), height = frame->get_allocated_height();
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  // A frame of 800x600 at scale 2 gets 1600x1200 pixels, while the device scale lets the widget go
  // on drawing in its own 800x600 units.
  cairo_surface_set_device_scale(picture->cobj(), scale, scale);
  {
    // The inner block releases the context before the surface is flushed and handed to the job.
    auto cr = Cairo::Context::create(picture);
    gtk_widget_draw(frame->gobj(), cr->cobj());
  }
  picture->flush();
  writeCapturePng(picture, folder, std::move(done));
}

void writeCapturePng(Cairo::RefPtr<Cairo::ImageSurface> picture, const fs::path& folder, CaptureDone done) {
  const fs::path path = captureTempPath(folder);
  // cairo's own count is thread-safe, cairomm's handle is not: the job holds a plain reference.
  cairo_surface_t* raw = cairo_surface_reference(picture->cobj());
  // The success and failure handlers both need the callback, so they share one object.
  auto answer = std::make_shared<CaptureDone>(std::move(done));
  core::runInBackground<std::string>(
      [raw, path] {
        // Held from the job's first step, so the reference is released on a throw as well.
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> held(raw, cairo_surface_destroy);
        std::string bytes;
        const cairo_status_t status = cairo_surface_write_to_png_stream(
            held.get(),
            [](void* target, const unsigned char* data, unsigned int length) {
              static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
              return CAIRO_STATUS_SUCCESS;
            },
            &bytes);
        // The PNG is built in memory first, so a failed encoding throws before a folder or file is
        // made.
        if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
        core::makePrivateFolder(path.parent_path());
        core::writePrivateFile(path, bytes);
        return path.string();
      },
      [answer](std::string& written) { (*answer)({written, ""}); },
      [answer](const std::string& error) { (*answer)({std::nullopt, error}); });
}

}  // namespace qv::chat
