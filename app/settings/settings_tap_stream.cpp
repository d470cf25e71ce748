/*
 * Passes payloads to the listeners in a shared map, which subscriptions hold weakly so that they
 * may outlive the stream.
 */
#include "app/settings/settings_tap_stream.h"

namespace qv::settings {

void NotificationTapStream::push(const Json& payload) {
  // Keeps the map alive should a listener destroy the stream.
  auto listeners = listeners_;
  const Listeners snapshot = *listeners;  // a listener may subscribe or unsubscribe while it runs
  for (const auto& [id, listener] : snapshot) {
    // Skips a listener that an earlier one dropped during this push.
    if (listeners->count(id)) (*listener)(payload);
  }
}

Subscription NotificationTapStream::listen(std::function<void(const Json&)> listener) {
  const int id = nextId_++;
  listeners_->emplace(id, std::make_shared<Listener>(std::move(listener)));
  return Subscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
    if (auto listeners = weak.lock()) listeners->erase(id);
  });
}

}  // namespace qv::settings
