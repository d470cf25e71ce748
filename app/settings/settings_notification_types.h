// The server's notification types of the open account (the switches of the settings page), and
// the edits of the disabled set that the page's group and type switches make.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_notification_prefs.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::settings {

inline constexpr const char* kNotificationTypesCacheKey = "notif.types";
// The group of a type that names none; shown as written in every language.
inline constexpr const char* kOtherTypeGroup = "Khác";

// Loading, the listed type maps, or the failure's text.
struct NotificationTypesLoad {
  std::optional<std::vector<Json>> types;
  std::optional<std::string> error;
  bool loading() const { return !types && !error; }
  bool operator==(const NotificationTypesLoad&) const = default;
};

// The maps of the answer's "types" in order (other elements skipped; none counts as empty).
std::vector<Json> parseNotificationTypes(const Json& answer);

// Cached under "notif.types" and refreshed in the background; loads again for a new API client.
// The previous list stays shown while a new answer is on its way.
extern const Holder<NotificationTypesLoad> notificationTypesProvider;

// A type's "code", "name" or "group" by its text form (strings as they are, null as empty).
std::string typeField(const Json& type, const char* key);

struct NotificationTypeGroup {
  std::string name;
  std::vector<Json> types;
};
// Groups in the order of their first type, types in list order; no "group" makes "Khác".
std::vector<NotificationTypeGroup> groupNotificationTypes(const std::vector<Json>& types);

// The preferences with every one of codes enabled (removed from the disabled set) or disabled
// (appended to it); codes of other groups keep their places.
NotificationPrefs withTypesEnabled(const NotificationPrefs& prefs, const std::vector<std::string>& codes, bool enabled);

}  // namespace qv::settings
