// Short background jobs on GIO's worker threads, with the result handed back to the calling
// thread as a typed value: the one way the application runs a short job off the interface thread.
//
//   qv::core::runInBackground<std::string>([path] { return readText_worker(path); },
//                                          [](std::string& text) { show(text); });
//
// A job that must outlive one call (it holds a connection or serves requests) gets a thread of
// its own (WorkerThread) instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::core {

// What a failed job tells its caller: the text of what the work threw.
using BackgroundFailure = std::function<void(const std::string& error)>;

namespace detail {
// Runs work_worker on a GIO worker thread, then on_main (or on_failure with what the work threw)
// on the calling thread's thread-default context on a later main-loop turn.
void runTask(std::function<void()> work_worker, std::function<void()> on_main, BackgroundFailure on_failure);
}  // namespace detail

// Runs work_worker on a GIO worker thread and hands what it returned to on_main on the calling
// thread's thread-default context (the interface thread for the interface), always on a later
// main-loop turn. The work runs with a thread-default context of its own, so GLib sources it
// makes never attach to another thread's loop. When it throws, on_failure gets the text instead;
// without on_failure the text goes to the platform error hook. on_main may move the value out.
template <class Result>
void runInBackground(std::function<Result()> work_worker, std::function<void(Result&)> on_main,
                     BackgroundFailure on_failure = {}) {
  // Written by the worker before the task completes, read on the caller's thread after.
  auto result = std::make_shared<std::optional<Result>>();
  detail::runTask([result, work_worker = std::move(work_worker)] { result->emplace(work_worker()); },
                  [result, on_main = std::move(on_main)] {
                    if (on_main) on_main(**result);
                  },
                  std::move(on_failure));
}

// The same for work that has no result.
void runInBackground(std::function<void()> work_worker, std::function<void()> on_main,
                     BackgroundFailure on_failure = {});

}  // namespace qv::core
