// One server notification as the client keeps it (the server's map, unchanged, with readers),
// the list the notification centre puts live notices on top of, and the counters the centre
// feeds. The holders are kept per account scope (notificationAccountLocals).
#pragma once

#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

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
  bool operator==(const NotificationItem&) const = default;
};

// The listed notifications in display order, live ones on top.
struct NotificationList {
  std::vector<NotificationItem> items;
  bool operator==(const NotificationList&) const = default;
};

inline const StateHolder<NotificationList> notificationListProvider{"notificationListProvider", NotificationList{}};
// Unread notifications as the server last counted them, raised by live notices.
inline const StateHolder<int> notificationUnreadCountProvider{"notificationUnreadCountProvider", 0};
// The task screens reload when it changes; a live notice about a task raises it.
inline const StateHolder<int> taskRefreshProvider{"taskRefreshProvider", 0};

// Puts item first unless an item with the same id is listed.
void insertLive(Scope& scope, const NotificationItem& item);

// The holders above, for the account scope's own copies.
std::vector<HolderOverride> notificationAccountLocals();

}  // namespace qv::settings
