// Short disk jobs on GIO's worker threads, with the result handed back to the calling thread.
//
//   qv::core::runInBackground<std::string>([path] { return readText_worker(path); },
//                                          [](std::string& text) { show(text); });
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace qv::core {

namespace detail {
// Runs work_worker on a GIO worker thread, then on_main on the calling thread's thread-default
// context on a later main-loop turn.
void runTask(std::function<void()> work_worker, std::function<void()> on_main);
}  // namespace detail

// Runs work_worker on a GIO worker thread and hands what it returned to on_main on the calling
// thread's thread-default context (the interface thread for the interface), always on a later
// main-loop turn.
template <class Result>
void runInBackground(std::function<Result()> work_worker, std::function<void(Result&)> on_main) {
  // Written by the worker before the task completes, read on the caller's thread after.
  auto result = std::make_shared<std::optional<Result>>();
  detail::runTask([result, work_worker = std::move(work_worker)] { result->emplace(work_worker()); },
                  [result, on_main = std::move(on_main)] {
                    if (on_main) on_main(**result);
                  });
}

}  // namespace qv::core
