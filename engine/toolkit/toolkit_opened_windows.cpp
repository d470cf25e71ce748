#include "engine/toolkit/toolkit_opened_windows.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <memory>

#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

struct Opened {
  GtkWindow* window;
  std::shared_ptr<std::function<void()>> close;
};

std::vector<Opened>& opened() {
  static std::vector<Opened> windows;
  return windows;
}

void forget(gpointer, GObject* gone) {
  std::erase_if(opened(), [gone](const Opened& o) { return G_OBJECT(o.window) == gone; });
}

bool liesOver(GtkWindow* window, GtkWindow* main) {
  // A chain of transient parents ends; the bound only guards against a cycle.
  for (int depth = 0; window && depth < 64; ++depth) {
    window = gtk_window_get_transient_for(window);
    if (window == main) return true;
  }
  return false;
}

}  // namespace

void trackOpenedWindow(Gtk::Window& window, std::function<void()> close) {
  GtkWindow* gtkWindow = window.gobj();
  auto& windows = opened();
  if (std::any_of(windows.begin(), windows.end(), [gtkWindow](const Opened& o) { return o.window == gtkWindow; })) return;
  windows.push_back({gtkWindow, std::make_shared<std::function<void()>>(std::move(close))});
  g_object_weak_ref(G_OBJECT(gtkWindow), &forget, nullptr);
}

std::vector<Gtk::Window*> openedWindowsOver(const Gtk::Window& main) {
  std::vector<Gtk::Window*> over;
  GtkWindow* mainWindow = const_cast<Gtk::Window&>(main).gobj();
  const auto& windows = opened();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (liesOver(it->window, mainWindow)) over.push_back(Glib::wrap(it->window));
  }
  return over;
}

void closeWindowsOver(const Gtk::Window& main) {
  // Collected first; each is looked up again before it closes, since a close may destroy others.
  std::vector<GtkWindow*> over;
  for (Gtk::Window* window : openedWindowsOver(main)) over.push_back(window->gobj());
  for (GtkWindow* window : over) {
    const auto& windows = opened();
    auto found = std::find_if(windows.begin(), windows.end(), [window](const Opened& o) { return o.window == window; });
    if (found == windows.end()) continue;
    std::shared_ptr<std::function<void()>> close = found->close;
    if (*close) runGuarded(*close);
  }
}

}  // namespace qv
