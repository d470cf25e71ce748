// The interface's holder of the sync worker's connection flag (true: the server connection is
// up). It asks the worker once and waits at most 2 s for the answer (a failure or the time-out
// gives no first value), then follows every socket-state event. Until a first value arrives the
// value is none, which the shell shows as connected. Interface thread; lives no longer than the
// worker handle it watches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/clock/platform_clock.h"

namespace qv::server {

class WorkerHandle;

class ConnectionState {
 public:
  // How long the first question waits for the worker's answer.
  static constexpr std::int64_t kFirstValueWaitMs = 2'000;

  explicit ConnectionState(WorkerHandle& worker);
  ~ConnectionState();
  ConnectionState(const ConnectionState&) = delete;
  ConnectionState& operator=(const ConnectionState&) = delete;

  std::optional<bool> value() const { return value_; }
  // Called with every new value (also a repeated one from the worker's events).
  int listen(std::function<void(bool connected)> listener);
  void unlisten(int id);

 private:
  void set(bool connected);

  WorkerHandle& worker_;
  int eventListener_ = -1;
  TimerId waitTimer_ = 0;
  bool waiting_ = true;
  std::optional<bool> value_;
  std::map<int, std::function<void(bool)>> listeners_;
  int nextListener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::server
