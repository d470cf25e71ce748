/*
 * Brings the main window into its starting state through a chain of asynchronous window calls.
 * Each step receives a next callback and the following step starts only when it is called, so a
 * step that never calls next would hold up ready for good. The window leaves full screen,
 * maximised and minimised states before its size is set.
 */
#include "app/core/core_main_window.h"

#include <memory>
#include <vector>

#include "app/core/core_window_manager.h"

namespace qv::core {
namespace {

using Step = std::function<void(std::function<void()> next)>;

// Runs asynchronous steps one after the other; a failed window call does not stop the start-up.
void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t index,
              std::function<void()> finished) {
  // Past the last step, or with an empty list, the chain ends here. Each pending callback holds
  // the shared pointer, which keeps the step list alive between calls.
  if (index >= steps->size()) {
    finished();
    return;
  }
  (*steps)[index]([steps, index, finished] { runSteps(steps, index + 1, finished); });
}

Step callStep(std::string method, Json args = Json::object()) {
  return [method = std::move(method), args = std::move(args)](std::function<void()> next) {
    // The result is ignored on purpose: next runs whether or not the call succeeded.
    window::call(method, args, [next](const ChannelResult&) { next(); });
  };
}

Step whenStep(std::string query, std::string method) {
  return [query = std::move(query), method = std::move(method)](std::function<void()> next) {
    // The method is called only on a yes; otherwise the chain moves on at once.
    window::ask(query, [method, next](bool yes) {
      if (!yes) return next();
      window::call(method, Json::object(), [next](const ChannelResult&) { next(); });
    });
  };
}

}  // namespace

void initMainWindow(std::function<void()> ready) {
  auto steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
      callStep("ensureInitialized"),
      callStep("waitUntilReadyToShow"),
      callStep("setTitleBarStyle", {{"style", "normal"}, {"windowButtonVisibility", true}}),
      [](std::function<void()> next) {
        // Written out because whenStep passes no arguments, and this call needs isFullScreen set
        // to false.
        window::ask("isFullScreen", [next](bool yes) {
          if (!yes) return next();
          window::call("setFullScreen", {{"isFullScreen", false}},
                       [next](const ChannelResult&) { next(); });
        });
      },
      whenStep("isMaximized", "unmaximize"),
      whenStep("isMinimized", "restore"),
      callStep("setSize", {{"width", kMainWindowWidth}, {"height", kMainWindowHeight},
                           {"animate", false}}),
      callStep("setMinimumSize", {{"width", kMainWindowMinWidth}, {"height", kMainWindowMinHeight}}),
      callStep("setTitle", {{"title", kMainWindowTitle}}),
  });
  runSteps(steps, 0, [ready = std::move(ready)] {
    // Not awaited: the window shows at the first frame anyway.
    window::ask("isMinimized", [](bool yes) {
      if (yes) window::call("restore");
      window::call("show", {{"inactive", false}});
      window::call("focus");
    });
    ready();
  });
}

}  // namespace qv::core
