/*
 * Turns the notification preferences into JSON and back, and decides whether a notice may be
 * raised. Reading forgives odd values and gives none only for a wrong shape. The quiet bounds stay
 * text and are parsed at each question, so a malformed bound means no quiet time, not an error.
 */
#include "app/settings/settings_notification_prefs.h"

#include <algorithm>
#include <cctype>

#include "app/settings/settings_notification_prefs_zone.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::settings {

namespace {

// The whole of text as a number of digits, or none.
std::optional<int> digitsOf(const std::string& text) {
  // The digit test keeps stoi from throwing on other text, and the unsigned char parameter keeps
  // isdigit defined for bytes above 127.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stoi(text);
}

// "HH?mm" as minutes; the middle character may be anything, hours and minutes are used as they come.
std::optional<int> boundMinutes(const std::string& bound) {
  // Five characters leave two for each number, so stoi cannot overflow; "22:30" gives 22 * 60 + 30
  // = 1350.
  if (bound.size() != 5) return std::nullopt;
  const auto hours = digitsOf(bound.substr(0, 2));
  const auto minutes = digitsOf(bound.substr(3));
  if (!hours || !minutes) return std::nullopt;
  return *hours * 60 + *minutes;
}

}  // namespace

std::optional<NotificationPrefs> NotificationPrefs::fromJson(const Json& json) {
  // Checked first because value() throws on anything but an object.
  if (!json.is_object()) return std::nullopt;
  NotificationPrefs prefs;
  const Json disabled = json.value("disabled_types", Json());
  if (!disabled.is_null()) {
    if (!disabled.is_array()) return std::nullopt;
    for (const Json& code : disabled) {
      std::string text = jsonTextForm(code);
      if (std::find(prefs.disabledTypes.begin(), prefs.disabledTypes.end(), text) == prefs.disabledTypes.end())
        prefs.disabledTypes.push_back(std::move(text));
    }
  }
  // A missing key reads as null, which is neither true nor false: the mute stays off and the
  // switches below stay on, as in a default value.
  prefs.muteAll = json.value("mute_all", Json()) == Json(true);
  prefs.quietStart = jsonTextForm(json.value("quiet_start", Json()));
  prefs.quietEnd = jsonTextForm(json.value("quiet_end", Json()));
  prefs.chatEnabled = json.value("chat_enabled", Json()) != Json(false);
  prefs.callEnabled = json.value("call_enabled", Json()) != Json(false);
  prefs.soundEnabled = json.value("sound_enabled", Json()) != Json(false);
  return prefs;
}

Json NotificationPrefs::toJson() const { return Json::parse(toJsonText()); }

std::string NotificationPrefs::toJsonText() const {
  nlohmann::ordered_json json;
  json["disabled_types"] = disabledTypes;
  json["mute_all"] = muteAll;
  json["quiet_start"] = quietStart;
  json["quiet_end"] = quietEnd;
  json["chat_enabled"] = chatEnabled;
  json["call_enabled"] = callEnabled;
  json["sound_enabled"] = soundEnabled;
  return json.dump();
}

bool NotificationPrefs::isQuietAt(int minuteOfDay) const {
  const auto start = boundMinutes(quietStart);
  const auto end = boundMinutes(quietEnd);
  if (!start || !end) return false;
  // The span crosses midnight: 22:00 to 07:00 is 1320 to 420, so 1380 and 419 are quiet and 420 is
  // not.
  if (*end < *start) return minuteOfDay >= *start || minuteOfDay < *end;
  return *start <= minuteOfDay && minuteOfDay < *end;
}

bool NotificationPrefs::isQuietNow() const {
  // The zone is read at each decision, so a change of the system's zone counts at once.
  return isQuietAt(localMinuteOfDay(clock().nowMillis() / 1000));
}

bool NotificationPrefs::allowsType(const std::string& typeCode) const {
  // The mute comes first, so the clock and zone are read only when it is off.
  if (muteAll || isQuietNow()) return false;
  return std::find(disabledTypes.begin(), disabledTypes.end(), typeCode) == disabledTypes.end();
}

bool NotificationPrefs::allowsChat() const {
  if (muteAll || isQuietNow()) return false;
  return chatEnabled;
}

}  // namespace qv::settings
