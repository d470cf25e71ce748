// A chain of asynchronous tasks run one at a time in the order they were queued. A task gets a
// next function and calls it once when it has finished, failed or not: a failed task never stops
// the tasks behind it. The next task starts on a fresh main-loop turn of the chain's context, so a
// long chain does not grow the stack.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <glib.h>

namespace qv::chat {

class SerialChain {
 public:
  using Task = std::function<void(std::function<void()> next)>;

  // context: where tasks start (the thread-default context of the caller when null).
  explicit SerialChain(GMainContext* context = nullptr);
  ~SerialChain();
  SerialChain(const SerialChain&) = delete;
  SerialChain& operator=(const SerialChain&) = delete;

  void run(Task task);
  // Tasks not yet started are dropped; a running one finishes but starts nothing after it.
  void clear();
  bool busy() const { return running_; }
  std::size_t queued() const { return queue_.size(); }

 private:
  void startNext();

  GMainContext* context_;
  std::deque<Task> queue_;
  bool running_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
