// The interface thread's end of the sync worker: starts the worker, numbers calls and matches
// their replies, sends one-way requests, and republishes the events the worker pushes. Every
// method runs on the interface thread; callbacks run there too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"
#include "platform/worker/platform_port.h"

typedef struct _GMainContext GMainContext;

namespace qv {
class WorkerThread;
}

namespace qv::server {

// The type a caller expects of a call's value; a value of another type (other than null)
// fails the call.
enum class ReplyType { any, text, integer, boolean, map, list };

class WorkerHandle {
 public:
  // A stop waits at most this long for the worker's answer.
  static constexpr std::int64_t kStopWaitMs = 3'000;

  // Starts "sync-worker" and hands over the handle once the worker's command port listens.
  static void spawn(WorkerStart start, std::function<void(std::unique_ptr<WorkerHandle>)> ready);

  // What runs on the worker thread: commands is the worker's end of "main->worker", replies its
  // end of "worker->main". It posts workerReadyMessage() on replies once it listens.
  using WorkerBody = std::function<void(WorkerThread& self, PortEnd commands, PortEnd replies)>;
  // spawn with another body (tests, stand-in workers); the thread is still "sync-worker".
  static void spawnWith(WorkerBody body, std::function<void(std::unique_ptr<WorkerHandle>)> ready);
  ~WorkerHandle();
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;

  // Numbered call; done runs once with the value or the failure. After stop, or when the
  // worker ends without answering, pending calls fail at once with a plain failure.
  void call(const WorkerRequest& request, OutcomeCallback done, ReplyType expected = ReplyType::any);
  // One-way request: never answered.
  void notify(const WorkerRequest& request);

  using EventListener = std::function<void(const WorkerEvent&)>;
  int listenEvents(EventListener listener);
  void unlistenEvents(int id);

  // ShutdownRequest, waits for its reply at most kStopWaitMs, then ends the worker, fails what is
  // still pending and closes the event stream; done runs once after that.
  void stop(std::function<void()> done = {});
  bool stopped() const { return stopped_; }

  // Calls waiting for their reply.
  std::size_t pendingCount() const { return pending_.size(); }
  std::int64_t nextId() const { return nextId_; }

  // The listener of the reply port (handshake, replies, events); public for tests.
  void onMessage(Json message);

  struct State;  // internal

 private:
  WorkerHandle() = default;
  void failPending(const std::string& text);
  void finishStop();

  std::unique_ptr<WorkerThread> worker_;
  PortEnd workerPort_;  // "main->worker", our end
  PortEnd replyPort_;   // "worker->main", our end
  std::map<std::int64_t, std::pair<OutcomeCallback, ReplyType>> pending_;
  std::int64_t nextId_ = 0;
  std::map<int, EventListener> listeners_;
  int nextListener_ = 0;
  bool stopped_ = false;
  bool stopping_ = false;
  std::uint64_t stopTimer_ = 0;
  std::vector<std::function<void()>> stopWaiters_;
  GMainContext* context_ = nullptr;  // the interface thread's context, where stop reports back
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::server
