// A broadcast of clicked notifications' payload maps, without replay: a click while nobody
// listens is lost. Interface thread.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

class NotificationTapStream {
 public:
  NotificationTapStream() = default;
  NotificationTapStream(const NotificationTapStream&) = delete;
  NotificationTapStream& operator=(const NotificationTapStream&) = delete;

  // Delivers payload to every listener, in the order they subscribed.
  void push(const Json& payload);
  // Calls listener with each payload pushed from now on, until the subscription is dropped.
  Subscription listen(std::function<void(const Json&)> listener);
  int listenerCount() const { return static_cast<int>(listeners_->size()); }

 private:
  using Listener = std::function<void(const Json&)>;
  using Listeners = std::map<int, std::shared_ptr<Listener>>;
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  int nextId_ = 0;
};

}  // namespace qv::settings
