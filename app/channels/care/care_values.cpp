#include "app/channels/care/care_values.h"

#include <cstdio>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/core/core_calendar.h"
#include "app/core/core_text_join.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::care {

std::string textOf(const Json& value) { return jsonTextForm(value); }

std::string trimmedText(const std::string& text) { return core::trimmedText(text); }

bool hasText(const Json& value) { return !textOf(value).empty(); }

Json toJsonObject(const Json& value) { return value.is_object() ? value : Json::object(); }

Json objectAt(const Json& map, const char* key) {
  if (!map.is_object()) return Json::object();
  const auto it = map.find(key);
  return it == map.end() ? Json::object() : toJsonObject(*it);
}


std::string joinTexts(const std::vector<std::string>& parts, const std::string& separator) {
  return core::joinNonEmpty(parts, separator);
}

std::string withoutBadState(std::string text) {
  const std::string prefix = "Bad state: ";
  const auto at = text.find(prefix);
  if (at != std::string::npos) text.erase(at, prefix.size());
  return text;
}

std::optional<std::int64_t> careTimeMillis(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return chat::parseServerTime(value);
}

namespace {
core::CalendarDateTime localOf(std::int64_t millis) {
  static const core::TimeZone zone = core::TimeZone::local();
  return zone.localDateTimeOf(millis);
}
}  // namespace

std::string formatTicketTime(const Json& value) {
  const auto millis = careTimeMillis(value);
  if (!millis) return {};
  const core::CalendarDateTime at = localOf(*millis);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", at.date.day, at.date.month, at.time.hour, at.time.minute);
  return text;
}

std::optional<std::string> formatCareDateTime(const Json& value) {
  const auto millis = careTimeMillis(value);
  if (!millis) return std::nullopt;
  const core::CalendarDateTime at = localOf(*millis);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", at.date.day, at.date.month, at.date.year, at.time.hour,
                at.time.minute);
  return std::string(text);
}

std::string ticketImageUrl(const Json& entry) {
  Json value = entry;
  if (entry.is_object()) {
    value = nullptr;
    for (const char* key : {"url", "full", "thumb"}) {
      const auto it = entry.find(key);
      if (it != entry.end() && !it->is_null()) {
        value = *it;
        break;
      }
    }
  }
  const std::string text = textOf(value);
  return text.rfind("http", 0) == 0 ? text : std::string();
}

std::vector<std::string> ticketImageUrls(const Json& images) {
  std::vector<std::string> out;
  if (!images.is_array()) return out;
  for (const Json& entry : images) {
    std::string url = ticketImageUrl(entry);
    if (!url.empty()) out.push_back(std::move(url));
  }
  return out;
}

std::string ticketCustomerLine(const Json& ticket) {
  const Json customer = objectAt(ticket, "customer");
  const std::string line =
      joinTexts({textOf(customer.value("name", Json())), textOf(customer.value("phone", Json()))}, " · ");
  return line.empty() ? core::translateText("Khách chưa rõ") : line;
}

std::string responseTypeLabel(const std::vector<Json>& responseTypes, const std::string& value) {
  for (const Json& type : responseTypes) {
    if (textOf(type.value("value", Json())) == value) return core::translateText(textOf(type.value("label", Json())));
  }
  return core::translateText("Trả lời");
}

}  // namespace qv::care
