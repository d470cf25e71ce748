/*
 * Starts queued tasks one after another, each after the one before has called next, with the start
 * posted through the main-loop context.
 */
#include "app/chat/sync/chat_sync_serial_chain.h"

#include <utility>

#include "platform/worker/platform_worker.h"

namespace qv::chat {

// Both branches yield a reference this object owns, which the destructor releases.
SerialChain::SerialChain(GMainContext* context)
    : context_(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()) {}

SerialChain::~SerialChain() {
  *alive_ = false;
  g_main_context_unref(context_);
}

void SerialChain::run(Task task) {
  queue_.push_back(std::move(task));
  if (!running_) startNext();
}

void SerialChain::clear() { queue_.clear(); }

void SerialChain::startNext() {
  if (queue_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  // Taken off the queue before it runs, because the task itself may call run or clear.
  Task task = std::move(queue_.front());
  queue_.pop_front();
  auto called = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = alive_;
  task([this, alive, called] {
    if (*called) return;  // a second call of next changes nothing
    *called = true;
    invokeOnContext(context_, [this, alive] {
      if (alive.lock()) startNext();
    });
  });
}

}  // namespace qv::chat
