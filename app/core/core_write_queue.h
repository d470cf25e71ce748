// One write at a time: a write asked for while one runs waits for the next, which starts when the
// running one ends and carries every request made meanwhile.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qv::core {

class WriteQueue {
 public:
  using Done = std::function<void(const std::string& error)>;

  // Adds done (if any) to the next write; true when no write runs, so the caller starts one now.
  bool request(Done done) {
    if (done) waiting_.push_back(std::move(done));
    if (running_) {
      again_ = true;
      return false;
    }
    running_ = true;
    current_ = std::exchange(waiting_, {});
    return true;
  }

  // The running write ended: its callers hear the error ("" for none). True when another write
  // was asked for meanwhile, so the caller starts it now.
  bool finish(const std::string& error) {
    running_ = false;
    const std::vector<Done> callbacks = std::exchange(current_, {});
    for (const Done& callback : callbacks) callback(error);
    return std::exchange(again_, false);
  }

 private:
  bool running_ = false;
  bool again_ = false;
  std::vector<Done> waiting_;
  std::vector<Done> current_;
};

}  // namespace qv::core
