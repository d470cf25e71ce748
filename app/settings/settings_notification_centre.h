// The notification centre of the open account: live notices from the worker's forwarded socket
// events ("new_notification", "system_notification", "new_message"), a poll of the unread count
// every 60 s on the process clock, and the desktop notices of both as the preferences allow. The
// first poll only marks what the server already has as seen; a later one lists the newest 10
// only when the count rose. Interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/settings/settings_notification_items.h"
#include "app/store/store_incoming.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::server {
class ApiClient;
struct WorkerEvent;
}  // namespace qv::server
namespace qv::session {
class AccountSession;
}

namespace qv::settings {

class DesktopNotifier;

inline constexpr std::int64_t kNotificationPollMs = 60'000;

class NotificationCentre : public std::enable_shared_from_this<NotificationCentre> {
 public:
  NotificationCentre(Scope& scope, session::AccountSession& session, std::shared_ptr<const server::ApiClient> api,
                     DesktopNotifier& notifier);
  ~NotificationCentre();
  NotificationCentre(const NotificationCentre&) = delete;
  NotificationCentre& operator=(const NotificationCentre&) = delete;

  // Listens to the window's focus and the worker's events, starts the poll timer and the first poll.
  void start();
  void dispose();

  void onSocketEvent(const server::WorkerEvent& event);
  // Takes an item once per id: lists it, counts it when live (and raises the task screens' counter
  // for a task type), then raises its desktop notice when its type is allowed.
  void addItem(NotificationItem item, bool live);
  // done runs when the poll is over; it never fails.
  void poll(bool first, std::function<void()> done = {});
  // done runs when the notice was handed over or skipped.
  void notifyChatMessage(const Json& payload, std::function<void()> done = {});
  void onWindowFocus() { focused_ = true; }
  void onWindowBlur() { focused_ = false; }

  bool focused() const { return focused_; }
  int lastCount() const { return lastCount_; }

 private:
  // "<prefix>-<ms>-<n>", unique within this centre.
  std::string localId(const char* prefix);
  void notifyMessage(const store::IncomingMessage& message, std::function<void()> done);
  void bumpCounter(const StateHolder<int>& counter);

  Scope* scope_;
  session::AccountSession* session_;
  std::shared_ptr<const server::ApiClient> api_;
  DesktopNotifier* notifier_;
  std::unique_ptr<ChannelListener> windowEvents_;
  int eventListener_ = -1;
  Timer pollTimer_;
  bool focused_ = true;
  int lastCount_ = -1;
  std::set<std::string> seen_;
  std::int64_t localIds_ = 0;
  bool disposed_ = false;
};

// The centre of the open account, made anew for a new session and disposed with it; the shell
// observes it while it is shown.
extern const Holder<std::shared_ptr<NotificationCentre>> notificationCentreProvider;

// The stored conversation with that id, or none (also when the read failed).
void findConversation(const server::ApiClient& api, const std::string& conversationId,
                      std::function<void(std::optional<store::ConversationRow>)> done);

}  // namespace qv::settings
