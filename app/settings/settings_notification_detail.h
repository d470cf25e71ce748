// The detail of one notification, loaded from the server once per id for the account's life
// (its answer also sets the unread counter), and how the detail reads the answer's related record.
#pragma once

#include <optional>
#include <string>

#include "app/settings/settings_notification_items.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

struct NotificationDetailLoad {
  bool loading = true;
  std::optional<Json> answer;        // the whole answer map once loaded
  std::optional<std::string> error;  // the failure's text after a failed load
  bool operator==(const NotificationDetailLoad&) const = default;
};

// Keyed by the notification's id; invalidating a member loads it again.
extern const HolderFamily<NotificationDetailLoad> notificationDetailProvider;

// The notification to show: the answer's "notification" map when there is one, else item.
NotificationItem shownNotification(const NotificationItem& item, const NotificationDetailLoad& load);
// The answer's "related" map, or none.
std::optional<Json> relatedRecord(const NotificationDetailLoad& load);

// "type" is "task" or "task_checklist" and "missing" is not exactly true.
bool relatedIsOpenTask(const Json& related);
// "missing" exactly true.
bool relatedIsMissing(const Json& related);
// The text form of "id" ("" without one).
std::string relatedId(const Json& related);

// The text form of the "name" of the item's "sender" map, or none.
std::optional<std::string> notificationSenderName(const NotificationItem& item);

}  // namespace qv::settings
