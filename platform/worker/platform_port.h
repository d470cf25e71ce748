// Ports: the only way threads talk. A pair of connected ends; a message (a JSON value) posted on
// one end is moved into the other end's queue and handed to that end's handler on that end's
// GMainContext, in the order posted; the sender keeps no reference to it. Closing either end, or
// destroying it, ends both directions.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/json/platform_json.h"

namespace qv {

namespace detail {
struct PortPair;
}

class PortEnd {
 public:
  using Handler = std::function<void(Json message)>;

  // An end connected to nothing: posts are dropped.
  PortEnd() = default;
  PortEnd(PortEnd&& other) noexcept;
  PortEnd& operator=(PortEnd&& other) noexcept;
  PortEnd(const PortEnd&) = delete;
  PortEnd& operator=(const PortEnd&) = delete;
  // Closes the pair; this end's handler is released here, on the destroying thread.
  ~PortEnd();

  // Queues message for the other end (an lvalue is copied, a temporary moved). Safe from any
  // thread; dropped once closed.
  void post(Json message) const;

  // Installs the handler that receives this end's messages, run on context (nullptr: the
  // caller's thread-default context, else the global default). Messages that arrived before it
  // was installed are delivered then. Call it from the thread that runs that context. What the
  // handler throws is reported and the next message is still delivered. The handler must not
  // own its own end: the pair would then keep itself alive.
  void onMessage(Handler handler, GMainContext* context = nullptr);

  // Stops delivery both ways: later posts and messages still queued are dropped. Idempotent.
  void close();
  bool isOpen() const;

 private:
  friend std::pair<PortEnd, PortEnd> makePortPair();
  PortEnd(std::shared_ptr<detail::PortPair> pair, int side) : pair_(std::move(pair)), side_(side) {}
  void release();

  std::shared_ptr<detail::PortPair> pair_;
  int side_ = 0;
};

// Two connected ends: what the first posts reaches the second's handler, and back.
std::pair<PortEnd, PortEnd> makePortPair();

}  // namespace qv
