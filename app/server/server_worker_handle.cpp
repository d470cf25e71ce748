/*
 * Links the interface thread to a worker thread through two port pairs, one for commands and one
 * for answers. spawnWith builds the handle and keeps it inside the reply listener until the ready
 * message arrives; from then on onMessage matches replies to pending_ by id and passes events to
 * the listeners. Stopping has two phases: stopping_ covers the wait for the shutdown answer and
 * the join, while stopped_ is set once the ports close and pending calls fail. Callbacks that may
 * outlive the handle hold a weak reference to alive_ and check it before they touch the object.
 */
#include "app/server/server_worker_handle.h"

#include <glib.h>

#include <thread>
#include <utility>

#include "app/core/core_translate.h"
#include "app/server/server_sync_worker.h"
#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_worker.h"

namespace qv::server {

// Until the handshake the reply port's listener owns the handle; the ready message hands it on.
struct WorkerHandle::State {
  // Non-null only until the ready message; the listener uses this to tell the handshake from later
  // traffic.
  std::unique_ptr<WorkerHandle> handle;
  std::function<void(std::unique_ptr<WorkerHandle>)> ready;
};

namespace {

constexpr const char* kWorkerThreadName = "sync-worker";

// Integer accepts 3 but not 3.0, which JSON holds as a floating value.
bool hasType(const Json& value, ReplyType type) {
  switch (type) {
    case ReplyType::any: return true;
    case ReplyType::text: return value.is_string();
    case ReplyType::integer: return value.is_number_integer();
    case ReplyType::boolean: return value.is_boolean();
    case ReplyType::map: return value.is_object();
    case ReplyType::list: return value.is_array();
  }
  return true;
}

const char* typeName(ReplyType type) {
  switch (type) {
    case ReplyType::any: return "any";
    case ReplyType::text: return "text";
    case ReplyType::integer: return "integer";
    case ReplyType::boolean: return "boolean";
    case ReplyType::map: return "map";
    case ReplyType::list: return "list";
  }
  return "any";
}

std::string stoppedText() { return core::translateText("Tiến trình nền đã dừng"); }

}  // namespace

void WorkerHandle::spawn(WorkerStart start, std::function<void(std::unique_ptr<WorkerHandle>)> ready) {
  spawnWith(
      [start = std::move(start)](WorkerThread& self, PortEnd commands, PortEnd replies) {
        runSyncWorker(self, start, std::move(commands), std::move(replies));
      },
      std::move(ready));
}

void WorkerHandle::spawnWith(WorkerBody body, std::function<void(std::unique_ptr<WorkerHandle>)> ready) {
  std::unique_ptr<WorkerHandle> owned(new WorkerHandle());
  WorkerHandle* handle = owned.get();
  // Takes a reference that the destructor gives back. It is the calling thread's default context,
  // so the thread that spawns is the one that gets the callbacks.
  handle->context_ = g_main_context_ref_thread_default();
  auto [mainCommands, workerCommands] = makePortPair();
  auto [mainReplies, workerReplies] = makePortPair();
  handle->workerPort_ = std::move(mainCommands);
  handle->replyPort_ = std::move(mainReplies);

  auto state = std::make_shared<State>();
  state->handle = std::move(owned);
  state->ready = std::move(ready);
  // Weak, so the listener does not keep the flag alive: once the handle's members are gone, lock()
  // fails and a late message is dropped.
  std::weak_ptr<bool> alive = handle->alive_;
  handle->replyPort_.onMessage(
      [handle, alive, state](Json message) {
        if (!alive.lock()) return;
        if (state->handle && isWorkerReadyMessage(message)) {
          // Both members are emptied before ready runs, so a second ready message cannot hand the
          // handle over again. With no ready callback, made destroys the handle at the end of this
          // block.
          auto ready = std::move(state->ready);
          auto made = std::move(state->handle);
          if (ready) ready(std::move(made));
          return;
        }
        handle->onMessage(std::move(message));
      },
      handle->context_);

  // Entries are copied; the worker's ends travel once through this holder.
  auto ends = std::make_shared<std::pair<PortEnd, PortEnd>>(std::move(workerCommands), std::move(workerReplies));
  handle->worker_ = WorkerThread::spawn(kWorkerThreadName, [body = std::move(body), ends](WorkerThread& self) {
    body(self, std::move(ends->first), std::move(ends->second));
  });
}

// Ends a running worker on the calling thread, without a shutdown request. After finishStop the
// worker belongs to the detached thread, and only the context reference is left to release.
WorkerHandle::~WorkerHandle() {
  *alive_ = false;
  if (!stopped_) {
    stopped_ = true;
    if (stopTimer_) qv::clock().cancelTimer(stopTimer_);
    replyPort_.close();
    workerPort_.close();
    // The worker's loop runs between jobs, so it quits promptly.
    if (worker_) worker_->stop();
    worker_.reset();
    // stopped_ is already true, so a callback that issues another call gets its failure at once,
    // and a pending shutdown callback returns from finishStop without doing anything.
    failPending(stoppedText());
  }
  if (context_) g_main_context_unref(context_);
}

void WorkerHandle::call(const WorkerRequest& request, OutcomeCallback done, ReplyType expected) {
  // Here done runs before call returns. While a stop still waits for its answer, stopped_ is false
  // and calls are still posted.
  if (stopped_) {
    if (done) done(Outcome::failed(StateFailure{stoppedText()}));
    return;
  }
  // Ids start at 0 and only grow, so they never equal kOneWay (-1).
  const std::int64_t id = nextId_++;
  pending_[id] = {std::move(done), expected};
  workerPort_.post(WorkerEnvelope{id, request}.toJson());
}

void WorkerHandle::notify(const WorkerRequest& request) {
  if (stopped_) return;
  workerPort_.post(WorkerEnvelope{kOneWay, request}.toJson());
}

int WorkerHandle::listenEvents(EventListener listener) {
  const int id = nextListener_++;
  // After a stop the caller still gets a fresh id but nothing is stored; unlistenEvents with such
  // an id does nothing.
  if (!stopped_) listeners_[id] = std::move(listener);
  return id;
}

void WorkerHandle::unlistenEvents(int id) { listeners_.erase(id); }

void WorkerHandle::onMessage(Json message) {
  if (auto reply = WorkerReply::fromJson(std::move(message))) {
    auto it = pending_.find(reply->requestId);
    // An id that is no longer pending, such as one already answered, is dropped.
    if (it == pending_.end()) return;
    auto [done, expected] = std::move(it->second);
    // The entry leaves the map before done runs, so done can issue new calls and a repeated reply
    // cannot run it twice.
    pending_.erase(it);
    Outcome outcome = std::move(*reply).toOutcome();
    // Null passes for every expected type. A text value where the caller asked for
    // ReplyType::integer turns a success into a StateFailure that names both types.
    if (outcome.ok() && !outcome.value.is_null() && !hasType(outcome.value, expected)) {
      outcome = Outcome::failed(StateFailure{core::translateText(
          "Kết quả có kiểu không đúng: cần {expected}, nhận {actual}",
          {{"expected", typeName(expected)}, {"actual", outcome.value.type_name()}})});
    }
    if (done) done(std::move(outcome));
    return;
  }
  // Not a reply: fromJson left message untouched.
  if (auto event = WorkerEvent::fromJson(message)) {
    if (stopped_) return;
    // A listener may add or remove listeners; those changes apply from the next event.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
      if (listener) listener(*event);
    }
  }
}

void WorkerHandle::stop(std::function<void()> done) {
  // Once the thread is gone, a further stop answers at once. During the wait or the join it only
  // joins stopWaiters_, so several stops share one shutdown request.
  if (stopped_ && !stopping_) {
    if (done) done();
    return;
  }
  if (done) stopWaiters_.push_back(std::move(done));
  if (stopping_) return;
  stopping_ = true;
  std::weak_ptr<bool> alive = alive_;
  // Both the timer and the shutdown call run this; the first to come does the work, and finishStop
  // returns early for the other.
  auto finish = [this, alive] {
    if (alive.lock()) finishStop();
  };
  stopTimer_ = qv::clock().startTimer(kStopWaitMs, finish, context_);
  // Its answer or its failure ends the wait alike.
  call(makeRequest(request_kind::kShutdown), [finish](Outcome) { finish(); });
}

void WorkerHandle::finishStop() {
  if (stopped_) return;
  stopped_ = true;
  if (stopTimer_) qv::clock().cancelTimer(stopTimer_);
  stopTimer_ = 0;
  replyPort_.close();
  workerPort_.close();
  // Runs after stopped_ is set, so callbacks cannot add entries to pending_. The shutdown call
  // itself may be among those failed, when the timer won.
  failPending(stoppedText());
  listeners_.clear();

  // The join happens off the interface thread; the worker quits at its next event boundary.
  // Whoever asked for the stop hears of it once the thread is gone.
  std::weak_ptr<bool> alive = alive_;
  // The thread needs its own reference, as the handle may be destroyed, and its reference
  // released, before the worker has ended.
  GMainContext* context = g_main_context_ref(context_);
  std::thread([worker = std::move(worker_), alive, context, this]() mutable {
    if (worker) worker->stop();
    worker.reset();
    invokeOnContext(context, [alive, this] {
      if (!alive.lock()) return;
      stopping_ = false;
      // The waiters move to a local list first: one of them may call stop again, which now answers
      // at once, or destroy the handle, and the loop no longer touches the object.
      auto waiters = std::move(stopWaiters_);
      stopWaiters_.clear();
      for (auto& waiter : waiters) {
        if (waiter) waiter();
      }
    });
    g_main_context_unref(context);
  }).detach();
}

void WorkerHandle::failPending(const std::string& text) {
  // Callbacks may call back into the handle, so the loop walks a local map that they cannot
  // change.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, entry] : pending) {
    if (entry.first) entry.first(Outcome::failed(StateFailure{text}));
  }
}

}  // namespace qv::server
