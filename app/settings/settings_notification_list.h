// The notifier behind the notification list: pages of the selected tab, and the local changes
// (mark read or unread, delete, mark all read) published at once and then sent. A failed change
// is put back and reported through notificationActionFailureProvider.
//
// Every page answer carries the version of the list it was asked for: a refresh (and a new tab,
// which makes a new notifier) moves the version on, so an answer for an older list is dropped.
// An answer is merged into the list as it is now: what live inserts and local changes did while
// it was in flight stays, and the local changes are applied to the new page too. Interface thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/settings/settings_notification_items.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::server {
class ApiClient;
}

namespace qv::settings {

inline constexpr int kNotificationPageSize = 30;

class NotificationListNotifier : public std::enable_shared_from_this<NotificationListNotifier> {
 public:
  NotificationListNotifier(Scope& scope, std::shared_ptr<const server::ApiClient> api, std::optional<std::string> tab);
  ~NotificationListNotifier();
  NotificationListNotifier(const NotificationListNotifier&) = delete;
  NotificationListNotifier& operator=(const NotificationListNotifier&) = delete;

  // Publishes the start value and asks for the first page, on the next main-loop turn.
  void start();
  void dispose();

  // The first page afresh (refresh) or the next one; without refresh nothing while a page is
  // loading or after the last page.
  void fetchNotificationPage(bool refresh = false);
  void insertLive(const NotificationItem& item);
  // Nothing for a read item.
  void markRead(const NotificationItem& item);
  void markUnread(const NotificationItem& item);
  void remove(const NotificationItem& item);
  void markAllRead();
  void updateItem(const std::string& id, const std::function<NotificationItem(const NotificationItem&)>& transform);

  const std::optional<std::string>& tab() const { return tab_; }
  int version() const { return version_; }

 private:
  using Change = std::function<void(std::vector<NotificationItem>&)>;
  struct PageRequest {
    int version = 0;
    int page = 0;
    std::set<std::string> idsAtStart;
    std::vector<Change> changes;  // local changes made while it was in flight
  };

  NotificationList current() const;
  void publish(NotificationList list);
  // Applies change to the list now, and to the page in flight when it lands.
  void applyChange(const Change& change);
  void onPage(int version, const Json& answer);
  void onPageFailed(int version, const std::string& text);
  // Sends the action; a failure runs undo and reports its text.
  void sendAction(const std::string& action, Json params, Change undo);

  Scope* scope_;
  std::shared_ptr<const server::ApiClient> api_;
  std::optional<std::string> tab_;
  std::optional<PageRequest> request_;
  int version_ = 0;
  bool disposed_ = false;
  IdleCall startCall_;
};

// The notifier of the selected tab; a new tab gives a new notifier (the old one is disposed, and
// its answers are dropped).
extern const Holder<std::shared_ptr<NotificationListNotifier>> notificationListNotifierProvider;

// The server's tab maps ("group", "unread") through the response cache "notif.tabs", loaded again
// whenever the unread counter changes; none until the first answer, the previous tabs while it
// reloads and after a failed reload.
using NotificationTabs = std::optional<std::vector<Json>>;
extern const Holder<NotificationTabs> notificationTabsProvider;

}  // namespace qv::settings
