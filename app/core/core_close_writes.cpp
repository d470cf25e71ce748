/*
 * Keeps the registered writes in a static map and runs a snapshot of them, counting completions
 * until the last one queues the caller's callback on GLib's main loop. A write that never reports
 * back holds that callback forever.
 */
#include "app/core/core_close_writes.h"

#include <glib.h>

#include <map>
#include <memory>

namespace qv::core {

namespace {

std::map<int, CloseWrite>& writes() {
  static std::map<int, CloseWrite> registered;
  return registered;
}

}  // namespace

Subscription addCloseWrite(CloseWrite write) {
  static int next = 0;
  const int id = ++next;
  writes().emplace(id, std::move(write));
  return Subscription([id] { writes().erase(id); });
}

void runCloseWrites(std::function<void()> done) {
  // Copied first: a write may unregister itself or another one while it runs.
  const std::map<int, CloseWrite> running = writes();
  // The extra one is released after the loop, so writes that finish at once cannot reach zero
  // early, and with no writes done still runs.
  auto left = std::make_shared<std::size_t>(running.size() + 1);
  auto finished = std::make_shared<std::function<void()>>([left, done = std::move(done)] {
    if (--*left != 0 || !done) return;
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(data));
          (*call)();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(done));
  });
  for (const auto& [id, write] : running) {
    // A write that calls back twice counts once; otherwise the count could reach zero before the
    // others ended.
    auto once = std::make_shared<bool>(false);
    write([finished, once] {
      if (*once) return;
      *once = true;
      (*finished)();
    });
  }
  (*finished)();
}

}  // namespace qv::core
