#include "app/core/core_background_task.h"

#include <gio/gio.h>

namespace qv::core::detail {
namespace {

struct Task {
  std::function<void()> work_worker;
  std::function<void()> on_main;
};

}  // namespace

void runTask(std::function<void()> work_worker, std::function<void()> on_main) {
  // Without a source object GTask completes on the thread-default context at g_task_new.
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        static_cast<Task*>(g_task_get_task_data(G_TASK(result)))->on_main();
      },
      nullptr);
  g_task_set_task_data(task, new Task{std::move(work_worker), std::move(on_main)},
                       [](gpointer data) { delete static_cast<Task*>(data); });
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    static_cast<Task*>(data)->work_worker();
    g_task_return_boolean(task, TRUE);
  });
  g_object_unref(task);
}

}  // namespace qv::core::detail
