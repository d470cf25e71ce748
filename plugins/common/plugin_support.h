// Small pieces several plug-ins share: a weak object pointer, the main window of a view and
// work handed to a worker thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace qv::plugins {

// A pointer to a GObject that turns null when the object is disposed. Interface thread only.
class WeakObject {
 public:
  WeakObject() = default;
  explicit WeakObject(gpointer object) { set(object); }
  ~WeakObject() { set(nullptr); }
  WeakObject(const WeakObject&) = delete;
  WeakObject& operator=(const WeakObject&) = delete;

  void set(gpointer object);
  gpointer get() const { return object_; }

 private:
  gpointer object_ = nullptr;
};

// The top-level window that holds the view, or null while the view is not inside one.
GtkWindow* mainWindowOf(GtkWidget* view);
// The display the view is on, or the default display when there is no view.
GdkDisplay* displayOf(GtkWidget* view);

// Runs work on a worker thread, then done on the main context that was the thread-default one
// of the caller. done runs exactly once; error is empty unless work threw, then it describes
// what was thrown. work must not touch GTK nor objects of the interface thread.
void runInWorker(std::function<void()> work_worker,
                 std::function<void(const std::string& error)> done_on_main);

}  // namespace qv::plugins
