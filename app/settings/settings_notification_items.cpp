/*
 * Reads fields from loosely typed server JSON and puts live items into the shared list. A field
 * that is absent or of an unfit kind yields a fallback such as an empty map, none or false, so
 * callers need not check the shape first.
 */
#include "app/settings/settings_notification_items.h"

#include <algorithm>
#include <cmath>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json_fields.h"

namespace qv::settings {

namespace {

std::string fieldText(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : "";
}

}  // namespace

std::optional<int> answerCount(const Json& answer, const char* key) {
  const Json value = answer.is_object() ? answer.value(key, Json()) : Json();
  if (!value.is_number()) return std::nullopt;
  // Cuts towards zero: 3 and 3.0 give 3, and 2.9 gives 2. The text "3" is no number and has
  // already given none.
  return static_cast<int>(std::trunc(value.get<double>()));
}

Json answerList(const Json& answer, const char* key) {
  const Json value = answer.is_object() ? answer.value(key, Json()) : Json();
  return value.is_array() ? value : Json::array();
}

// Ids are compared as texts throughout, so the number 12 and the text "12" name the same
// notification.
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

bool NotificationItem::isRead() const {
  if (!map.is_object()) return false;
  // Checks the kind before the value, so a 1 or the text "true" does not count as read.
  const auto exactlyTrue = [&](const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
  };
  return exactlyTrue("is_read") || exactlyTrue("read");
}

std::optional<std::int64_t> NotificationItem::createdAt() const {
  if (!map.is_object()) return std::nullopt;
  // Chosen by presence, not by content: "timestamp" is read only when the map has no "created_at"
  // key.
  const auto it = map.contains("created_at") ? map.find("created_at") : map.find("timestamp");
  if (it == map.end()) return std::nullopt;
  const std::string text = jsonTextForm(*it);
  if (text.empty()) return std::nullopt;
  return core::isoTimeMillis(text);
}

std::string NotificationItem::groupName() const {
  const Json group = type().value("group", Json());
  return group.is_null() ? "Khác" : jsonTextForm(group);
}

// Leaves the original untouched, which lets the list notifier keep it for undoing a failed mark.
NotificationItem NotificationItem::withRead(bool read) const {
  NotificationItem copy = *this;
  if (!copy.map.is_object()) copy.map = Json::object();
  copy.map["is_read"] = read;
  return copy;
}

void insertLive(Scope& scope, const NotificationItem& item) {
  NotificationList list = scope.read(notificationListProvider);
  const std::string id = item.id();
  // An id already listed returns before any write, so the holder keeps its value.
  if (std::any_of(list.items.begin(), list.items.end(), [&](const NotificationItem& i) { return i.id() == id; }))
    return;
  list.items.insert(list.items.begin(), item);
  list.error.reset();
  scope.set(notificationListProvider, std::move(list));
}

// A notification holder added later has to be named here too, or the account scope gets no copy of
// its own.
std::vector<HolderOverride> notificationAccountLocals() {
  return {keepLocal(notificationListProvider), keepLocal(notificationUnreadCountProvider),
          keepLocal(notificationTabProvider),
          keepLocal(notificationActionFailureProvider)};
}

}  // namespace qv::settings
