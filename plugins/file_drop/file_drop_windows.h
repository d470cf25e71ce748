// The windows of the process a drop can land on beside the view: every other toplevel window
// (dialogs, the editor's full-screen page), found as each is realized and let go when it goes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "common/plugin_support.h"

namespace qv::plugins::drop {

// attach runs for each toplevel window of type GTK_WINDOW_TOPLEVEL that does not hold the view:
// those already realized now, and each one realized later, once. detach runs, when this goes,
// for those still alive; a destroyed window needs none, its handlers die with it. Pop-ups (menus,
// tooltips, a drag's icon) are never taken. Interface thread only.
class DropWindows {
 public:
  using Handler = std::function<void(GtkWidget* window)>;

  DropWindows(GtkWidget* view, Handler attach, Handler detach);
  ~DropWindows();
  DropWindows(const DropWindows&) = delete;
  DropWindows& operator=(const DropWindows&) = delete;

  const std::vector<GtkWidget*>& windows() const { return windows_; }

 private:
  static gboolean on_realize_hook(GSignalInvocationHint*, guint count, const GValue* values, gpointer self);
  static void window_gone_cb(gpointer self, GObject* window);
  void adopt(GtkWidget* widget);

  WeakObject view_;
  Handler attach_;
  Handler detach_;
  guint realizeSignal_ = 0;
  gulong hook_ = 0;
  std::vector<GtkWidget*> windows_;
};

}  // namespace qv::plugins::drop
