// A stand-in sync worker for interface-side tests: it keeps every envelope it receives and
// answers only the stop request.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "platform/worker/platform_worker.h"

namespace qv::server::test {

// Builds a worker body that answers a shutdown request with success and appends each other
// envelope it can parse to a list shared with the test. The body and the test hold that list
// through one shared_ptr, and the mutex guards it between their threads. copy() returns a
// snapshot, so assertions run without the lock.
struct Received {
  std::mutex mutex;
  std::vector<WorkerEnvelope> envelopes;

  std::vector<WorkerEnvelope> copy() {
    std::lock_guard lock(mutex);
    return envelopes;
  }
};

inline WorkerHandle::WorkerBody recordingBody(std::shared_ptr<Received> received) {
  return [received](WorkerThread& self, PortEnd commands, PortEnd replies) {
    auto ends = std::make_shared<std::pair<PortEnd, PortEnd>>(std::move(commands), std::move(replies));
    // The handler gets a raw pointer to the ends: owning them would let the port keep itself
    // alive.
    ends->first.onMessage(
        [received, ends = ends.get()](Json message) {
          auto envelope = WorkerEnvelope::fromJson(message);
          if (!envelope) return;
          if (envelope->request.is(request_kind::kShutdown)) {
            ends->second.post(WorkerReply::success(envelope->requestId).toJson());
            return;
          }
          std::lock_guard lock(received->mutex);
          received->envelopes.push_back(std::move(*envelope));
        },
        self.context());
    ends->second.post(workerReadyMessage());
    static thread_local std::shared_ptr<std::pair<PortEnd, PortEnd>> keep;  // as long as the thread's loop
    keep = ends;
  };
}

}  // namespace qv::server::test
