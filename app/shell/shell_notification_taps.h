// Clicks on desktop notifications: one process-wide stream of the clicked notifications' payload
// maps (the desktop notifier feeds it after it has shown and focused the main window), and the
// shell's routing of a payload to a section.
#pragma once

#include <functional>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv::shell {

class NotificationTapStream {
 public:
  static NotificationTapStream& instance();

  // Delivers payload to every listener, in the order they subscribed. Interface thread.
  void push(const Json& payload);
  // Calls listener with each payload pushed from now on, until the subscription is dropped.
  Subscription listen(std::function<void(const Json&)> listener);
  int listenerCount() const;

 private:
  NotificationTapStream() = default;
};

// Routes one payload: "kind" "chat" shows chats and opens the conversation "id" (as text); "call"
// shows the call centre; anything else (a missing kind too) shows the notifications. The info
// panel and the chat pane flags stay as they are.
void openSectionFromNotification(Scope& scope, const Json& payload);

}  // namespace qv::shell
