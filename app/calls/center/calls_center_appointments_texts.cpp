/*
 * Turns an appointment's JSON and the current time into the strings of its row, and provides the
 * search match and the empty list's title. Fields are read through small helpers that give null or
 * empty text for a missing member, so an incomplete item still yields a row. The item's text and
 * the query go through the same lower-casing, which makes the search ignore case. Nothing is kept
 * between calls.
 */
#include "app/calls/center/calls_center_appointments_texts.h"

#include <glib.h>

#include <cmath>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_state.h"
#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_desktop_numbers.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;

// Lower-cases by Unicode rules, which Vietnamese letters outside ASCII need. GLib allocates the
// result, so it is copied and then released with g_free.
std::string lowerText(const std::string& text) {
  char* lowered = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string result = lowered ? lowered : "";
  g_free(lowered);
  return result;
}

// Returns a reference into item, or to one shared null value when the member is missing or item is
// no object. The item must outlive the reference.
const Json& memberOf(const Json& item, const char* key) {
  static const Json none;
  if (!item.is_object()) return none;
  const auto found = item.find(key);
  return found == item.end() ? none : *found;
}

std::string textOf(const Json& item, const char* key) { return memberText(item, key).value_or(""); }

// "2026-12-30 10:00:00" as the server writes it reads as "2026-12-30T10:00:00".
std::optional<std::int64_t> dueMillis(const Json& item) {
  std::string text = core::trimmedText(textOf(item, "due_at"));
  // Index 10 is the place right after a date such as "2026-12-30"; the length check keeps a date
  // without a time from being read past its end.
  if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
  if (text.empty()) return std::nullopt;
  return core::isoTimeMillis(text);
}

}  // namespace

// The item's "group" chooses the wording, not a comparison of the times; the times only supply the
// numbers. Any group other than "overdue" and "today", an empty one included, is worded as days
// ahead.
std::optional<AppointmentDue> appointmentDue(const Json& item, std::int64_t nowMillis) {
  const auto due = dueMillis(item);
  if (!due) return std::nullopt;
  AppointmentDue shown;
  shown.time = core::clockText(*due);
  shown.date = core::localTimeText(*due, "%d/%m/%Y");
  const std::string group = textOf(item, "group");
  const core::TimeZone zone = core::TimeZone::local();
  if (group == "overdue") {
    // Calendar dates in local time are compared, not spans of 24 hours: due on the 29th at 23:00
    // and seen on the 30th at 01:00 is one day late. Two days give "Trễ 2 ngày"; one or fewer
    // gives the "since yesterday" text.
    const int days = core::daysBetween(zone.dateOf(*due), zone.dateOf(nowMillis));
    shown.text = days > 1 ? "Trễ " + std::to_string(days) + " ngày" : core::translateText("Trễ từ hôm qua");
    shown.tone = DueTone::late;
  } else if (group == "today") {
    // Whole minutes, cut toward zero: 30 s before the time is 0 minutes.
    const std::int64_t minutes = (*due - nowMillis) / kMinuteMs;
    // 59 minutes are still shown as minutes, 60 become 1 hour, and 119 are also 1 hour because the
    // division drops the rest.
    if (minutes > 59) {
      shown.text = core::translateText("Còn {p} giờ", {{"p", std::to_string(minutes / 60)}});
    } else if (minutes >= 1) {
      shown.text = "Còn " + std::to_string(minutes) + " phút";
    } else {
      shown.text = core::translateText("Đã đến giờ");
    }
    // The tone follows the same cut minutes as the text, so "ahead" goes with a remaining time and
    // "reached" with the text for 0 or less.
    shown.tone = minutes > 0 ? DueTone::ahead : DueTone::reached;
  } else {
    // The dates are passed the other way round than for overdue items, so days to come count as
    // positive.
    const int days = core::daysBetween(zone.dateOf(nowMillis), zone.dateOf(*due));
    shown.text = core::translateText("Sau {inDays} ngày", {{"inDays", std::to_string(days)}});
    shown.tone = DueTone::later;
  }
  return shown;
}

std::vector<std::string> appointmentFacts(const Json& item) {
  std::vector<std::string> facts;
  const std::string phone = appointmentPhone(item);
  facts.push_back(phone.empty() ? core::translateText("Chưa có SĐT") : phone);
  const double orders = core::toNumber(memberOf(item, "count_order")).real();
  // The order count is cut to a whole number, so 2.9 would show as 2, while the customer's value
  // below is rounded.
  facts.push_back(core::translateText("{toInt} đơn", {{"toInt", std::to_string(static_cast<long long>(std::trunc(orders)))}}));
  const double value = core::toNumber(memberOf(item, "customer_value")).real();
  if (value > 0) facts.push_back(core::translateText("{p}đ", {{"p", core::formatViNumber(std::round(value), 0)}}));
  return facts;
}

std::optional<std::string> appointmentNoteLine(const Json& item) {
  const Json& note = memberOf(item, "note");
  if (!note.is_object()) return std::nullopt;
  const std::string subject = textOf(note, "subject");
  const std::string description = textOf(note, "description");
  // A type alone makes no line. With the type "A", no subject and the description "B", the loop
  // below gives "A · B", without a doubled separator.
  if (subject.empty() && description.empty()) return std::nullopt;
  std::string line;
  for (const std::string& part : {textOf(note, "type"), subject, description}) {
    if (part.empty()) continue;
    if (!line.empty()) line += " · ";
    line += part;
  }
  return line;
}

bool appointmentMatches(const Json& item, const std::string& query) {
  const std::string q = appointmentSearchQuery(query);
  return q.empty() || appointmentSearchText(item).find(q) != std::string::npos;
}

std::string appointmentSearchText(const Json& item) {
  // The fields are joined by spaces into one text, so a query can also match across a border: "an
  // 09" is found in "lan 0912".
  return lowerText(textOf(item, "name") + " " + textOf(item, "phone") + " " + textOf(item, "email"));
}

std::string appointmentSearchQuery(const std::string& query) { return lowerText(core::trimmedText(query)); }

std::string appointmentPhone(const Json& item) { return textOf(item, "phone"); }

int callableAppointmentCount(const Json& rows) {
  int count = 0;
  for (const Json& row : mapListOf(rows)) {
    if (!core::trimmedText(appointmentPhone(row)).empty()) ++count;
  }
  return count;
}

std::string appointmentsEmptyTitle(const std::string& filterKey, const std::string& query) {
  // A query of spaces alone does not count as searching, in line with the match, which trims it to
  // empty and lets each item through.
  if (!core::trimmedText(query).empty()) return core::translateText("Không có khách khớp từ khoá");
  const auto filter = dueFilterOf(filterKey);
  // An unknown key has no label, so the key itself ends the title.
  const std::string label = filter ? (filter->key == "overdue" ? filter->label : core::translateText(filter->label)) : filterKey;
  return "Không có lịch hẹn " + lowerText(label);
}

}  // namespace qv::calls
