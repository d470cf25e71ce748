// One server notification as the client keeps it (the server's map, unchanged, with readers),
// the list the notification centre puts live notices on top of, and the counters the centre
// feeds. The holders are kept per account scope (notificationAccountLocals).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_state.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

// The whole part of the number under key of a server answer; none when absent or no number.
std::optional<int> answerCount(const Json& answer, const char* key);
// The list under key of a server answer; an empty list when absent or no list.
Json answerList(const Json& answer, const char* key);

// The text form of a record's "id": a text as it is, a number in its JSON form, "null" without one.
std::string mapRecordId(const Json& record);

struct NotificationItem {
  Json map = Json::object();

  std::string id() const { return mapRecordId(map); }
  std::string title() const;
  std::string content() const;
  Json type() const;  // the map under "type", or an empty map
  std::string typeName() const;
  std::string typeCode() const;
  // "is_read" or "read" exactly true.
  bool isRead() const;
  // "created_at" (else "timestamp") as an ISO-8601 time in epoch ms; one without a zone is local.
  std::optional<std::int64_t> createdAt() const;
  // The type's "group", else "Khác"; a key as well as a label, shown untranslated.
  std::string groupName() const;
  // A copy whose "is_read" is read.
  NotificationItem withRead(bool read) const;
  bool operator==(const NotificationItem&) const = default;
};

// The listed notifications in display order: live ones on top, then the loaded pages.
struct NotificationList {
  std::vector<NotificationItem> items;
  bool loading = true;           // a page request is running
  bool hasMore = true;           // the server said further pages exist
  int page = 0;                  // the last page loaded
  std::optional<std::string> error;  // the last page request's failure
  bool operator==(const NotificationList&) const = default;
};

inline const StateHolder<NotificationList> notificationListProvider{"notificationListProvider", NotificationList{}};
// Unread notifications as the server last counted them, raised by live notices.
inline const StateHolder<int> notificationUnreadCountProvider{"notificationUnreadCountProvider", 0};
// The task screens reload when it changes; a live notice about a task raises it.
using tasks::taskRefreshProvider;

// The last failed mark, delete or mark-all: its text, and a serial that moves on with each
// failure, so the same text twice is shown twice.
struct NotificationActionFailure {
  int serial = 0;
  std::string text;
  bool operator==(const NotificationActionFailure&) const = default;
};
inline const StateHolder<NotificationActionFailure> notificationActionFailureProvider{
    "notificationActionFailureProvider", NotificationActionFailure{}};

// The selected tab: none for all, "unread", or a group's name.
inline const StateHolder<std::optional<std::string>> notificationTabProvider{"notificationTabProvider", std::nullopt};

// Puts item first unless an item with the same id is listed; the page state stays as it is (a
// running request keeps its loading flag, so paging cannot start the same page twice).
void insertLive(Scope& scope, const NotificationItem& item);

// The holders above, for the account scope's own copies.
std::vector<HolderOverride> notificationAccountLocals();

}  // namespace qv::settings
