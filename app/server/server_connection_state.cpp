#include "app/server/server_connection_state.h"

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"

namespace qv::server {

ConnectionState::ConnectionState(WorkerHandle& worker) : worker_(worker) {
  std::weak_ptr<bool> alive = alive_;
  eventListener_ = worker_.listenEvents([this, alive](const WorkerEvent& event) {
    if (!alive.lock() || event.kind != WorkerEventKind::socketState) return;
    const Json& connected = event.data.contains("connected") ? event.data["connected"] : Json();
    if (!connected.is_boolean()) return;
    // A pushed change is newer than any answer still on its way.
    waiting_ = false;
    set(connected.get<bool>());
  });
  waitTimer_ = qv::clock().startTimer(kFirstValueWaitMs, [this, alive] {
    if (!alive.lock()) return;
    waitTimer_ = 0;
    waiting_ = false;
  });
  worker_.call(makeRequest(request_kind::kSocketState), [this, alive](Outcome outcome) {
    if (!alive.lock() || !waiting_) return;
    waiting_ = false;
    if (waitTimer_) qv::clock().cancelTimer(waitTimer_);
    waitTimer_ = 0;
    if (outcome.ok() && outcome.value.is_boolean()) set(outcome.value.get<bool>());
  }, ReplyType::boolean);
}

ConnectionState::~ConnectionState() {
  *alive_ = false;
  if (waitTimer_) qv::clock().cancelTimer(waitTimer_);
  worker_.unlistenEvents(eventListener_);
}

int ConnectionState::listen(std::function<void(bool)> listener) {
  const int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void ConnectionState::unlisten(int id) { listeners_.erase(id); }

void ConnectionState::set(bool connected) {
  value_ = connected;
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) {
    if (listener) listener(connected);
  }
}

}  // namespace qv::server
