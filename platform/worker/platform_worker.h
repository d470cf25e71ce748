// Worker threads: a named OS thread that runs its own GMainContext, so work can be posted to it
// and GLib sources (timers, sockets) attached there run on it.
#pragma once

#include <glib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/json/platform_json.h"

namespace qv {

class WorkerThread {
 public:
  using Entry = std::function<void(WorkerThread&)>;

  // Starts the thread "name" (the OS sees the first 15 bytes), makes a new GMainContext its
  // thread-default context, runs entry on it and then runs the context's loop until stop().
  static std::unique_ptr<WorkerThread> spawn(std::string name, Entry entry = {});

  // Stops and joins (see stop()).
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs fn on the worker, after everything posted before it. Safe from any thread. After stop()
  // the function is dropped without running. What fn throws is reported on the interface
  // thread (reportPlatformErrorOnMain), never escapes.
  void post(std::function<void()> fn);

  // Quits the loop once what was posted before has run, then joins. Idempotent. Called on the
  // worker itself it only asks the loop to quit; the join is left to a later stop() elsewhere.
  void stop();

  // The worker's own context: attach sources here to run them on the worker.
  GMainContext* context() const { return context_; }
  const std::string& name() const { return name_; }
  // Whether the calling thread is this worker.
  bool isCurrent() const { return std::this_thread::get_id() == id_.load(); }

 private:
  explicit WorkerThread(std::string name);
  void run(Entry entry);
  // Attaches fn as a one-shot idle source; false once the worker has stopped.
  bool attach(std::function<void()> fn);

  std::string name_;
  GMainContext* context_;
  GMainLoop* loop_;
  std::mutex mutex_;  // guards stopping_ against attaching to a loop that is going away
  bool stopping_ = false;
  // Set by the worker itself as it starts; thread_ belongs to the thread that spawned it.
  std::atomic<std::thread::id> id_{};
  std::thread thread_;
};

// Reports an error to the platform error hook on the thread that runs the global default
// context (the interface thread): at once when called there, else posted to it, so the hook
// never runs on a worker.
void reportPlatformErrorOnMain(const std::string& error);

// Runs fn and reports what it throws with reportPlatformErrorOnMain.
void runReporting(const std::function<void()>& fn);

// Names the calling thread for the OS (first 15 bytes; the kernel's limit).
void setCurrentThreadName(const std::string& name);

// Runs fn once on context (nullptr: the global default context) from any thread, as a
// default-priority idle source; what it throws is reported (runReporting). Sources attached to
// one context run in the order they were attached.
void invokeOnContext(GMainContext* context, std::function<void()> fn);

}  // namespace qv
