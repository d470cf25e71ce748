#include "platform/worker/platform_port.h"

#include <deque>
#include <mutex>

#include "platform/worker/platform_worker.h"

namespace qv {
namespace detail {

struct PortSide {
  // Where the handler runs; referenced while installed.
  GMainContext* context = nullptr;
  // Shared with a delivery in progress, so replacing or releasing it never destroys a handler
  // that is running.
  std::shared_ptr<PortEnd::Handler> handler;
  std::deque<Json> inbox;
  // A delivery source is attached to context and will drain inbox.
  bool wakeScheduled = false;
};

struct PortPair : std::enable_shared_from_this<PortPair> {
  std::mutex mutex;
  bool closed = false;
  PortSide sides[2];

  ~PortPair() {
    for (PortSide& side : sides) {
      if (side.context) g_main_context_unref(side.context);
    }
  }
};

}  // namespace detail

namespace {

using detail::PortPair;
using detail::PortSide;

struct Delivery {
  std::shared_ptr<PortPair> pair;
  int side;
};

// Delivers the messages queued when it starts; later ones wait for the next dispatch, so two
// ends that answer each other on one context do not starve its other sources.
gboolean deliver(gpointer data) {
  auto* delivery = static_cast<Delivery*>(data);
  PortPair& pair = *delivery->pair;
  PortSide& side = pair.sides[delivery->side];
  std::deque<Json> batch;
  {
    std::lock_guard lock(pair.mutex);
    batch.swap(side.inbox);
  }
  for (Json& message : batch) {
    std::shared_ptr<PortEnd::Handler> handler;
    {
      std::lock_guard lock(pair.mutex);
      if (pair.closed) break;
      handler = side.handler;
    }
    if (!handler || !*handler) break;
    runReporting([&] { (*handler)(std::move(message)); });
  }
  std::lock_guard lock(pair.mutex);
  if (pair.closed || side.inbox.empty() || !side.handler) {
    side.wakeScheduled = false;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void deleteDelivery(gpointer data) { delete static_cast<Delivery*>(data); }

// Called with pair.mutex held, after wakeScheduled was set.
void scheduleDelivery(const std::shared_ptr<PortPair>& pair, int side, GMainContext* context) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &deliver, new Delivery{pair, side}, &deleteDelivery);
  g_source_attach(source, context);
  g_source_unref(source);
}

}  // namespace

std::pair<PortEnd, PortEnd> makePortPair() {
  auto pair = std::make_shared<PortPair>();
  return {PortEnd(pair, 0), PortEnd(pair, 1)};
}

PortEnd::PortEnd(PortEnd&& other) noexcept
    : pair_(std::move(other.pair_)), side_(other.side_) {}

PortEnd& PortEnd::operator=(PortEnd&& other) noexcept {
  if (this != &other) {
    release();
    pair_ = std::move(other.pair_);
    side_ = other.side_;
  }
  return *this;
}

PortEnd::~PortEnd() { release(); }

void PortEnd::release() {
  if (!pair_) return;
  close();
  std::shared_ptr<Handler> handler;
  GMainContext* context = nullptr;
  {
    std::lock_guard lock(pair_->mutex);
    PortSide& side = pair_->sides[side_];
    handler = std::move(side.handler);
    // A delivery still attached to the context holds the pair; letting go of the context here
    // lets a stopped worker's context, and with it that delivery, be freed.
    context = std::exchange(side.context, nullptr);
  }
  // The handler's captures die here, outside the lock (unless a delivery still runs it).
  handler.reset();
  if (context) g_main_context_unref(context);
  pair_.reset();
}

void PortEnd::post(const Json& message) const {
  if (!pair_) return;
  Json copy = message;
  std::lock_guard lock(pair_->mutex);
  if (pair_->closed) return;
  PortSide& target = pair_->sides[1 - side_];
  target.inbox.push_back(std::move(copy));
  if (target.handler && !target.wakeScheduled) {
    target.wakeScheduled = true;
    scheduleDelivery(pair_, 1 - side_, target.context);
  }
}

void PortEnd::onMessage(Handler handler, GMainContext* context) {
  if (!pair_) return;
  GMainContext* target =
      context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  auto installed = std::make_shared<Handler>(std::move(handler));
  std::shared_ptr<Handler> previous;
  GMainContext* previousContext = nullptr;
  {
    std::lock_guard lock(pair_->mutex);
    PortSide& side = pair_->sides[side_];
    previous = std::move(side.handler);
    previousContext = side.context;
    side.handler = std::move(installed);
    side.context = target;
    if (!pair_->closed && !side.inbox.empty() && !side.wakeScheduled) {
      side.wakeScheduled = true;
      scheduleDelivery(pair_, side_, target);
    }
  }
  if (previousContext) g_main_context_unref(previousContext);
}

void PortEnd::close() {
  if (!pair_) return;
  std::lock_guard lock(pair_->mutex);
  pair_->closed = true;
  for (PortSide& side : pair_->sides) side.inbox.clear();
}

bool PortEnd::isOpen() const {
  if (!pair_) return false;
  std::lock_guard lock(pair_->mutex);
  return !pair_->closed;
}

}  // namespace qv
