#include "app/settings/settings_notification_items.h"

#include <algorithm>

#include "platform/json/platform_json_fields.h"

namespace qv::settings {

namespace {

std::string fieldText(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : "";
}

}  // namespace

std::string mapRecordId(const Json& record) {
  const Json id = record.is_object() ? record.value("id", Json()) : Json();
  return id.is_null() ? "null" : jsonTextForm(id);
}

std::string NotificationItem::title() const { return fieldText(map, "title"); }
std::string NotificationItem::content() const { return fieldText(map, "content"); }

Json NotificationItem::type() const {
  const Json type = map.is_object() ? map.value("type", Json()) : Json();
  return type.is_object() ? type : Json::object();
}

std::string NotificationItem::typeName() const { return fieldText(type(), "name"); }
std::string NotificationItem::typeCode() const { return fieldText(type(), "code"); }

void insertLive(Scope& scope, const NotificationItem& item) {
  NotificationList list = scope.read(notificationListProvider);
  const std::string id = item.id();
  if (std::any_of(list.items.begin(), list.items.end(), [&](const NotificationItem& i) { return i.id() == id; }))
    return;
  list.items.insert(list.items.begin(), item);
  scope.set(notificationListProvider, std::move(list));
}

std::vector<HolderOverride> notificationAccountLocals() {
  return {keepLocal(notificationListProvider), keepLocal(notificationUnreadCountProvider),
          keepLocal(taskRefreshProvider)};
}

}  // namespace qv::settings
