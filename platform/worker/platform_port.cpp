#include "platform/worker/platform_port.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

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
  // The delivery source on context, watching wakeFd; made with the first handler.
  GSource* source = nullptr;
  // An eventfd a post writes to wake the receiving loop, which watches it. A post takes no lock
  // of the receiving context, so the woken thread does not wait for the sender to leave one
  // (attaching a GLib source signals the wake-up while holding the context's lock). Not a pipe:
  // the kernel treats a pipe's wake-up as a hand-over and queues the woken thread behind the
  // sender on the sender's processor, where it waits until the sender sleeps.
  int wakeFd = -1;
  // wakeFd was written and the source has not yet taken the inbox.
  bool wakePending = false;
};

struct PortPair : std::enable_shared_from_this<PortPair> {
  std::mutex mutex;
  bool closed = false;
  PortSide sides[2];

  ~PortPair() {
    for (PortSide& side : sides) {
      if (side.source) {
        g_source_destroy(side.source);
        g_source_unref(side.source);
      }
      if (side.wakeFd >= 0) ::close(side.wakeFd);
      if (side.context) g_main_context_unref(side.context);
    }
  }
};

}  // namespace detail

namespace {

using detail::PortPair;
using detail::PortSide;

struct DeliverySource {
  GSource base;
  // Weak: the pair owns its sources and destroys them when it goes.
  std::weak_ptr<PortPair>* pair;
  int side;
};

void signal(int fd) {
  // The counter cannot overflow: one is added per wake-up and the receiver resets it.
  while (::eventfd_write(fd, 1) < 0 && errno == EINTR) {
  }
}

void drain(int fd) {
  eventfd_t ignored = 0;
  while (::eventfd_read(fd, &ignored) < 0 && errno == EINTR) {
  }
}

// Delivers the messages queued when it runs; later ones wake it again, so two ends that answer
// each other on one context do not starve its other sources. Messages are taken one at a time
// from the shared inbox, so a handler that iterates the context (a nested loop) goes on with
// the same queue in order rather than overtaking the rest of a batch.
gboolean deliver(GSource* base, GSourceFunc, gpointer) {
  auto* source = reinterpret_cast<DeliverySource*>(base);
  std::shared_ptr<PortPair> owner = source->pair->lock();
  if (!owner) return G_SOURCE_REMOVE;
  PortPair& pair = *owner;
  PortSide& side = pair.sides[source->side];
  std::size_t queued = 0;
  {
    std::lock_guard lock(pair.mutex);
    if (side.source != base) return G_SOURCE_REMOVE;  // replaced by a handler on another context
    drain(side.wakeFd);
    side.wakePending = false;
    queued = side.inbox.size();
  }
  for (; queued > 0; --queued) {
    Json message;
    std::shared_ptr<PortEnd::Handler> handler;
    {
      std::lock_guard lock(pair.mutex);
      if (pair.closed || side.source != base || side.inbox.empty()) break;
      handler = side.handler;
      if (!handler || !*handler) break;
      message = std::move(side.inbox.front());
      side.inbox.pop_front();
    }
    runReporting([&] { (*handler)(std::move(message)); });
  }
  return G_SOURCE_CONTINUE;
}

void finalizeDelivery(GSource* base) { delete reinterpret_cast<DeliverySource*>(base)->pair; }

GSourceFuncs kDeliveryFuncs = {nullptr, nullptr, &deliver, &finalizeDelivery, nullptr, nullptr};

// Called with pair.mutex held: the side's source on context, watching its wake-up fd.
void attachDelivery(const std::shared_ptr<PortPair>& pair, int index, GMainContext* context) {
  PortSide& side = pair->sides[index];
  if (side.wakeFd < 0 && (side.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) < 0) {
    throw std::system_error(errno, std::generic_category(), "port wake-up eventfd");
  }
  GSource* base = g_source_new(&kDeliveryFuncs, sizeof(DeliverySource));
  auto* source = reinterpret_cast<DeliverySource*>(base);
  source->pair = new std::weak_ptr<PortPair>(pair);
  source->side = index;
  g_source_add_unix_fd(base, side.wakeFd, G_IO_IN);
  g_source_set_priority(base, G_PRIORITY_DEFAULT);
  g_source_set_name(base, "qv port delivery");
  // GLib takes a source's fds out of the poll set while it runs unless it may recurse, and
  // that signals the context's wake-up twice per delivery: a wasted wake-up of this very loop.
  // Delivery copes with recursion (see deliver).
  g_source_set_can_recurse(base, TRUE);
  g_source_attach(base, context);
  side.source = base;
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
  GSource* source = nullptr;
  {
    std::lock_guard lock(pair_->mutex);
    PortSide& side = pair_->sides[side_];
    handler = std::move(side.handler);
    // Letting go of the source and the context here lets a stopped worker's context be freed.
    source = std::exchange(side.source, nullptr);
    context = std::exchange(side.context, nullptr);
  }
  // The handler's captures die here, outside the lock (unless a delivery still runs it).
  handler.reset();
  if (source) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  if (context) g_main_context_unref(context);
  pair_.reset();
}

void PortEnd::post(Json message) const {
  if (!pair_) return;
  int wake = -1;
  {
    std::lock_guard lock(pair_->mutex);
    if (pair_->closed) return;
    PortSide& target = pair_->sides[1 - side_];
    target.inbox.push_back(std::move(message));
    if (target.source && !target.wakePending) {
      target.wakePending = true;
      wake = target.wakeFd;
    }
  }
  // The fd lives as long as the pair, which this end holds.
  if (wake >= 0) signal(wake);
}

void PortEnd::onMessage(Handler handler, GMainContext* context) {
  if (!pair_) return;
  GMainContext* target =
      context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  auto installed = std::make_shared<Handler>(std::move(handler));
  std::shared_ptr<Handler> previous;
  GMainContext* previousContext = nullptr;
  GSource* previousSource = nullptr;
  int wake = -1;
  {
    std::lock_guard lock(pair_->mutex);
    PortSide& side = pair_->sides[side_];
    previous = std::move(side.handler);
    previousContext = side.context;
    side.handler = std::move(installed);
    side.context = target;
    if (side.source && g_source_get_context(side.source) != target) {
      previousSource = std::exchange(side.source, nullptr);
    }
    if (!side.source) {
      attachDelivery(pair_, side_, target);
      side.wakePending = false;
    }
    if (!pair_->closed && !side.inbox.empty() && !side.wakePending) {
      side.wakePending = true;
      wake = side.wakeFd;
    }
  }
  if (wake >= 0) signal(wake);
  if (previousSource) {
    g_source_destroy(previousSource);
    g_source_unref(previousSource);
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
