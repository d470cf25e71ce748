#include "app/core/core_background_task.h"

#include <gio/gio.h>

#include "platform/errors/platform_errors.h"
#include "platform/worker/platform_worker.h"

namespace qv::core {
namespace detail {
namespace {

struct Task {
  std::function<void()> work_worker;
  std::function<void()> on_main;
  BackgroundFailure on_failure;
  std::optional<std::string> error;  // written by the worker, read after completion
};

void runWork_worker(Task& task) {
  // Its own context, so GLib calls in the work never attach to the interface thread's context.
  GMainContext* own = g_main_context_new();
  g_main_context_push_thread_default(own);
  try {
    task.work_worker();
  } catch (...) {
    task.error = describeCurrentException();
  }
  // What the work captured is released here, not on whichever thread drops the task last.
  task.work_worker = nullptr;
  g_main_context_pop_thread_default(own);
  g_main_context_unref(own);
}

void complete(Task& task) {
  // Moved out, so what the callbacks captured is released on the caller's thread.
  auto on_main = std::move(task.on_main);
  auto on_failure = std::move(task.on_failure);
  runReporting([&] {
    if (!task.error) {
      if (on_main) on_main();
    } else if (on_failure) {
      on_failure(*task.error);
    } else {
      reportPlatformErrorOnMain(*task.error);
    }
  });
}

}  // namespace

void runTask(std::function<void()> work_worker, std::function<void()> on_main, BackgroundFailure on_failure) {
  // Without a source object GTask completes on the thread-default context at g_task_new.
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        complete(*static_cast<Task*>(g_task_get_task_data(G_TASK(result))));
      },
      nullptr);
  g_task_set_task_data(task, new Task{std::move(work_worker), std::move(on_main), std::move(on_failure), {}},
                       [](gpointer data) { delete static_cast<Task*>(data); });
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    runWork_worker(*static_cast<Task*>(data));
    g_task_return_boolean(task, TRUE);
  });
  g_object_unref(task);
}

}  // namespace detail

void runInBackground(std::function<void()> work_worker, std::function<void()> on_main, BackgroundFailure on_failure) {
  detail::runTask(std::move(work_worker), std::move(on_main), std::move(on_failure));
}

}  // namespace qv::core
