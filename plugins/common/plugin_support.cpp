#include "common/plugin_support.h"

#include <exception>

namespace qv::plugins {

void WeakObject::set(gpointer object) {
  if (object_ == object) return;
  if (object_) g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
  object_ = object;
  if (object_) g_object_add_weak_pointer(G_OBJECT(object_), &object_);
}

GtkWindow* mainWindowOf(GtkWidget* view) {
  if (view == nullptr) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_is_toplevel(toplevel)) return nullptr;
  return GTK_WINDOW(toplevel);
}

namespace {

struct WorkerJob {
  std::function<void()> work;
  std::function<void(const std::string&)> done;
  std::string error;
};

void run_job_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<WorkerJob*>(data);
  try {
    job->work();
  } catch (const std::exception& e) {
    job->error = e.what();
    if (job->error.empty()) job->error = "the work failed";
  } catch (...) {
    job->error = "the work failed";
  }
  g_task_return_boolean(task, TRUE);
}

void job_done_cb(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<WorkerJob*>(g_task_get_task_data(G_TASK(result)));
  job->done(job->error);
}

}  // namespace

void runInWorker(std::function<void()> work_worker,
                 std::function<void(const std::string& error)> done_on_main) {
  auto* job = new WorkerJob{std::move(work_worker), std::move(done_on_main), {}};
  GTask* task = g_task_new(nullptr, nullptr, job_done_cb, nullptr);
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<WorkerJob*>(p); });
  g_task_run_in_thread(task, run_job_worker);
  g_object_unref(task);
}

GdkDisplay* displayOf(GtkWidget* view) {
  return view ? gtk_widget_get_display(view) : gdk_display_get_default();
}

}  // namespace qv::plugins
