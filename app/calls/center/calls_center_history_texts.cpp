/*
 * Turns the server's JSON for calls, call-backs, devices and customers into texts and flags ready
 * to show. Small readers at the top accept any JSON and give null, none, 0 or false for a missing
 * or wrongly typed member, so the builders below can chain them without checks of their own. The
 * builders keep no state; those that compare with the present take the current time as a
 * parameter.
 */
#include "app/calls/center/calls_center_history_texts.h"

#include <cmath>

#include "app/channels/care/care_crm.h"
#include "app/channels/care/care_values.h"
#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::calls {

using core::translateText;

namespace {

std::string joined(const std::vector<std::string>& parts) { return care::joinTexts(parts, " · "); }

// Gives a null Json when the member is no object, which textAt and numberAt accept, so a missing
// "customer" simply ends in no name.
Json mapAt(const Json& map, const char* key) {
  if (!map.is_object()) return Json();
  auto found = map.find(key);
  return found != map.end() && found->is_object() ? *found : Json();
}

// The trimmed text of a map's member; none when absent, null or blank.
std::optional<std::string> textAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  auto text = memberText(map, key);
  if (!text) return std::nullopt;
  std::string trimmed = core::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// A number sent as a string, such as "12", counts as 0.
double numberAt(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  auto found = map.find(key);
  return found != map.end() && found->is_number() ? found->get<double>() : 0;
}

// Needs the JSON value true itself; 1 and "true" read as false.
bool flagAt(const Json& map, const char* key) {
  return map.is_object() && map.contains(key) && map.at(key) == Json(true);
}

}  // namespace

// Fractions are dropped: 0.9 gives an empty text, 45.7 gives "45s" and 65 gives "1p 05s". Minutes
// are the largest unit, so 3600 gives "60p 00s". Infinity and NaN are turned away first because
// they cannot be cast to an integer.
std::string callTalkTimeText(double seconds) {
  if (!std::isfinite(seconds)) return {};
  const long long s = static_cast<long long>(std::floor(seconds));
  if (s < 1) return {};
  if (s < 60) return std::to_string(s) + "s";
  const long long rest = s % 60;
  return std::to_string(s / 60) + "p " + (rest < 10 ? "0" : "") + std::to_string(rest) + "s";
}

std::string callCountText(double value) {
  return std::isfinite(value) ? std::to_string(static_cast<long long>(std::floor(value))) : "0";
}

// Times are accepted as ISO text only; a numeric timestamp gives none.
std::optional<std::int64_t> callTimeMillis(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return core::isoTimeMillis(value.get<std::string>());
}

std::string callTimeText(std::optional<std::int64_t> millis, const char* format) {
  return millis ? core::localTimeText(*millis, format) : std::string();
}

std::string callDayLabel(std::optional<std::int64_t> startedAt, std::int64_t nowMs) {
  if (!startedAt) return {};
  const core::TimeZone zone = core::TimeZone::local();
  const core::CalendarDate day = zone.dateOf(*startedAt);
  // Calendar days in the local zone are compared, not elapsed hours: a call at 23:59 seen at 00:05
  // is one day old and reads "Hôm qua". A date in the future gives a negative count and gets the
  // weekday form.
  const int days = core::daysBetween(day, zone.dateOf(nowMs));
  if (days == 0) return translateText("Hôm nay");
  if (days == 1) return translateText("Hôm qua");
  const core::DateSymbols& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  // weekdayOf counts from 1 and the table from 0, hence the minus one.
  return symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(day) - 1)] + ", " + core::dayMonthText(day);
}

std::string dispositionLabel(const Json& dispositions, const std::string& code) {
  if (dispositions.is_array()) {
    for (const Json& entry : dispositions) {
      // Ids are compared in their text form, so an id need not be a JSON string. The first match
      // wins, and a code without an entry or a name is shown as it is.
      if (entry.is_object() && entry.contains("id") && textForm(entry.at("id")) == code) {
        return entry.contains("name") ? textForm(entry.at("name")) : code;
      }
    }
  }
  return code;
}

CallLogLook callLogLook(const Json& call, bool singleCustomer) {
  CallLogLook look;
  look.missed = flagAt(call, "missed");
  // value() throws on anything but an object, so is_object comes first. Comparing as Json makes a
  // direction of the wrong type unequal instead of raising an error.
  look.inbound = call.is_object() && call.value("direction", Json()) == Json("inbound");
  look.sim = call.is_object() && call.value("channel", Json()) == Json("phone_sim");
  look.name = textAt(mapAt(call, "customer"), "name");
  look.phone = call.is_object() && call.contains("phone") ? textForm(call.at("phone")) : std::string();
  // Missed is tested before inbound, so a missed incoming call is labelled as missed.
  const std::string kind = look.missed    ? translateText("Nhỡ")
                           : look.inbound ? translateText("Gọi đến")
                                          : translateText("Gọi đi");
  const std::string talk = callTalkTimeText(numberAt(call, "talk_sec"));
  const std::optional<std::string> agent = textAt(mapAt(call, "agent"), "name");
  if (singleCustomer) {
    look.title = look.missed    ? translateText("Cuộc gọi nhỡ")
                 : look.inbound ? translateText("Gọi đến")
                                : translateText("Gọi đi");
    look.subtitle = joined({kind, talk, agent.value_or("")});
  } else {
    look.title = look.name ? *look.name : !look.phone.empty() ? look.phone : translateText("Không rõ số");
    // The phone joins the subtitle only when a name has taken the title, so it is not shown twice.
    // With name "An", phone "090" and 65 seconds outbound, the title is "An" and the parts are
    // "090", "Gọi đi" and "1p 05s".
    look.subtitle = joined({look.name ? look.phone : std::string(), kind, talk});
  }
  look.summary = textAt(call, "summary").value_or("");
  // Uses the summary set just above: once its text exists, the call no longer counts as
  // transcribing, even if the status still says queued.
  look.transcribing =
      look.summary.empty() && look.sim && call.is_object() && call.value("stt_status", Json()) == Json("queued");
  const std::optional<std::string> device = textAt(call, "device_name");
  // The SIM texts are filled for other channels as well; look.sim tells whether they apply.
  look.simLabel = device ? "SIM · " + *device : "SIM";
  look.simTooltip = call.is_object() && call.value("via", Json()) == Json("android")
                        ? translateText("Gọi bằng SIM trên điện thoại Android")
                        : translateText("Gọi bằng điện thoại qua máy tính");
  if (device) look.simTooltip += " · " + *device;
  look.disposition = call.is_object() && call.contains("disposition") ? textForm(call.at("disposition")) : "";
  // A null recording_url means no recording, the same as an absent one.
  look.hasRecording = call.is_object() && call.contains("recording_url") && !call.at("recording_url").is_null();
  const auto started = call.is_object() && call.contains("started_at") ? callTimeMillis(call.at("started_at"))
                                                                       : std::nullopt;
  // For a single customer the date follows the time; otherwise the time stands alone. A missing or
  // unreadable start leaves the text empty.
  look.timeText = callTimeText(started, singleCustomer ? "%H:%M %d/%m" : "%H:%M");
  return look;
}

CallbackLook callbackLook(const Json& callback, std::int64_t nowMs) {
  CallbackLook look;
  look.phone = callback.is_object() && callback.contains("phone") ? textForm(callback.at("phone")) : "";
  look.name = textAt(mapAt(callback, "customer"), "name");
  look.title = look.name ? *look.name : look.phone;
  look.line = joined({look.name ? look.phone : std::string(), textAt(callback, "reason").value_or("")});
  const auto due = callback.is_object() && callback.contains("due_at") ? callTimeMillis(callback.at("due_at"))
                                                                       : std::nullopt;
  if (due) {
    look.hasDue = true;
    // A call-back due at exactly nowMs is not yet overdue.
    look.overdue = *due < nowMs;
    const std::string when = core::localTimeText(*due, "%H:%M %d/%m");
    look.dueText = look.overdue ? translateText("Quá hạn · ") + when : when;
  }
  return look;
}

// Overdue and today's appointments are added, with a missing count as 0: 2 overdue and 3 today
// give 5.
int appointmentBadgeCount(const Json& stats) {
  return static_cast<int>(std::floor(numberAt(stats, "overdue"))) + static_cast<int>(std::floor(numberAt(stats, "today")));
}

std::string androidDeviceLabel(const Json& devices) {
  if (!devices.is_array() || devices.empty()) return {};
  std::vector<std::string> names;
  for (const Json& device : devices) {
    // Unnamed devices are left out of the count: "A", a blank name and "B" give "A (+1)". If none
    // has a name, the general label is used.
    if (auto name = textAt(device, "name")) names.push_back(*name);
  }
  if (names.empty()) return "điện thoại Android";
  if (names.size() == 1) return names.front();
  return names.front() + " (+" + std::to_string(names.size() - 1) + ")";
}

CustomerSummary customerSummary(const Json& answer, const std::string& phone) {
  CustomerSummary summary;
  const Json customer = mapAt(answer, "customer");
  // The customer is preferred and the lead is read only without one. The record counts only when
  // "found" is true as well; otherwise the number is presented as new.
  const Json record = customer.is_object() ? customer : mapAt(answer, "lead");
  summary.matched = flagAt(answer, "found") && record.is_object();
  if (summary.matched) {
    summary.name = memberText(record, "name");
    summary.title = summary.name.value_or("");
    summary.subtitle = joined({phone, customer.is_object() ? "Khách hàng" : "Lead",
                               textAt(record, "company_name").value_or("")});
  } else {
    summary.title = translateText("Số mới");
    summary.subtitle = joined({phone, "Chưa có trong hệ thống"});
  }
  // An empty profile keeps stray record data out of an unmatched summary: orders become "0" and
  // the value a dash.
  const Json profile = summary.matched ? record : Json::object();
  summary.orders = callCountText(numberAt(profile, "count_order"));
  const double value = numberAt(profile, "customer_value");
  summary.value = value > 0 ? care::formatVnd(value) : "—";
  const Json stats = mapAt(answer, "call_stats");
  // The server's total is preferred because the list beside it may be shorter: total 12 with five
  // calls listed gives "12". Without a numeric total the list is counted, giving "5".
  if (stats.is_object() && stats.contains("total") && stats.at("total").is_number()) {
    summary.calls = callCountText(stats.at("total").get<double>());
  } else {
    const Json calls = answer.is_object() && answer.contains("calls") ? answer.at("calls") : Json::array();
    summary.calls = std::to_string(calls.is_array() ? calls.size() : 0);
  }
  const auto last = stats.is_object() && stats.contains("last_at") ? callTimeMillis(stats.at("last_at")) : std::nullopt;
  summary.lastCall = last ? core::localTimeText(*last, "%d/%m") : "—";
  if (summary.matched) {
    if (auto mail = textAt(record, "email")) summary.info.emplace_back("email", *mail);
    std::vector<std::string> place;
    // The order of the keys is the order of the address text, from street to province. A missing
    // part goes in as an empty string.
    for (const char* key : {"address", "district", "province"}) place.push_back(textAt(record, key).value_or(""));
    const std::string address = care::joinTexts(place, ", ");
    if (!address.empty()) summary.info.emplace_back("address", address);
    if (auto tax = textAt(record, "tax_code")) summary.info.emplace_back("tax", "MST " + *tax);
  }
  return summary;
}

}  // namespace qv::calls
