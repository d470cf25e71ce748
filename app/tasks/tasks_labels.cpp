/*
 * Builds the short labels of task rows from raw server values and holds the tables of priority and
 * difficulty levels. Values pass through tolerant readers first, so a missing or malformed field
 * falls back to a default instead of failing. dueLabel combines the server's overdue flag with a
 * day count made on this machine.
 */
#include "app/tasks/tasks_labels.h"

#include <cmath>
#include <cstdio>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

std::string hourMinute(const core::TimeOfDay& time) {
  char text[8];
  // The remainders keep each part to two digits, so even "-99:-99" with its terminator fits the
  // eight bytes.
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return text;
}

}  // namespace

bool flagOf(const Json& map, const char* key) {
  const Json& value = memberOf(map, key);
  // A 1 or the text "true" therefore reads as false.
  return value.is_boolean() && value.get<bool>();
}

std::int64_t wholeNumberOf(const Json& value, std::int64_t fallback) {
  const auto number = numberOf(value);
  // Up to 9e15 a double still holds whole numbers exactly and fits the result type; beyond it the
  // fallback is used. The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (!number || std::fabs(*number) > 9e15) return fallback;
  return static_cast<std::int64_t>(std::trunc(*number));
}

std::string percentLabel(const Json& value) {
  const double number = numberOf(value).value_or(0);
  char text[64];
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f%%", number);
  } else {
    std::snprintf(text, sizeof text, "%.1f%%", number);
  }
  return text;
}

DueLabel dueLabel(const Json& task, std::optional<core::CalendarDate> today) {
  const auto due = parseServerDate(memberOf(task, "due_date"));
  if (!due) return {};
  const core::CalendarDate now = today.value_or(core::TimeZone::local().today());
  // Negative for a past date: due three days ago gives -3, which the overdue branch shows as 3
  // days.
  const int days = core::daysBetween(now, due->date);
  const bool midnight = due->time == core::TimeOfDay{};
  const std::string time = midnight ? "" : " " + hourMinute(due->time);
  const bool done = flagOf(task, "is_done");
  // Only the server's flag makes a task overdue. This test comes before the day cases, so a task
  // due earlier today reads as overdue, not as due today; a done task skips it.
  if (!done && flagOf(task, "is_overdue")) {
    if (days > 0) return {translateText("Quá hạn"), DueTone::overdue};  // this machine's clock lags the server's
    if (days == 0) return {translateText("Quá hạn") + time, DueTone::overdue};
    return {translateText("Quá {p} ngày", {{"p", std::to_string(-days)}}), DueTone::overdue};
  }
  if (days == 0) return {translateText("Hôm nay{time}", {{"time", time}}), done ? DueTone::plain : DueTone::dueToday};
  if (days == 1) return {translateText("Ngày mai{time}", {{"time", time}}), DueTone::plain};
  // Stops at 6 because a date 7 days ahead has the same weekday as today and its name would
  // mislead.
  if (days >= 2 && days <= 6) {
    const auto& symbols = core::dateSymbolsFor(core::currentLanguageCode());
    return {symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(due->date) - 1)], DueTone::plain};
  }
  std::string text = core::dayMonthText(due->date);
  if (due->date.year != now.year) {
    char year[8];
    // Adding 100 before the second remainder keeps the two digits positive for a negative year.
    // Year 2031 gives "/31".
    std::snprintf(year, sizeof year, "/%02d", ((due->date.year % 100) + 100) % 100);
    text += year;
  }
  return {text, DueTone::plain};
}

std::optional<std::string> checklistProgressText(const Json& work) {
  if (!work.is_object()) return std::nullopt;
  const std::string kind = jsonTextForm(memberOf(work, "kind"));
  const Json& count = memberOf(work, "result_count");
  if (kind == "inspect") {
    // An inspection has no quantity to show: a count of 1 or more is passed, a missing one reads
    // as 0.
    const bool passed = numberOf(count).value_or(0) >= 1;
    return translateText("Nghiệm thu") + ": " + translateText(passed ? "đạt" : "chưa");
  }
  std::string caption;
  if (kind == "volume") {
    caption = translateText("Khối lượng");
  } else if (kind == "action") {
    // The server's own label is shown as it came; only the fallback is translated.
    caption = jsonTextForm(memberOf(work, "action_label"));
    if (caption.empty()) caption = translateText("Hành động");
  } else if (kind == "input") {
    caption = translateText("Kết quả");
  } else {
    return std::nullopt;
  }
  const Json& target = memberOf(work, "target");
  // A missing target counts as 1, so a count of 2.5 reads "2.5/1".
  std::string text = caption + " " + formatQuantity(count) + "/" + formatQuantity(target.is_null() ? Json(1) : target);
  const std::string unit = jsonTextForm(memberOf(work, "unit"));
  if (!unit.empty()) text += " " + unit;
  return text;
}

// Rows must stay in level order, as priorityLevel finds a row by level minus 1. The static array
// lets callers keep references and pointers to its rows.
const TaskLevel (&priorityLevels())[4] {
  static const TaskLevel levels[4] = {{1, "Thấp", 0xFF16A34A},
                                      {2, "Bình thường", 0xFF0EA5E9},
                                      {3, "Cao", 0xFFF59E0B},
                                      {4, "Khẩn cấp", 0xFFE5484D}};
  return levels;
}

const TaskLevel (&difficultyLevels())[4] {
  static const TaskLevel levels[4] = {{1, "Bình thường", 0xFF16A34A},
                                      {2, "Hơi khó", 0xFF0EA5E9},
                                      {3, "Khó", 0xFFF59E0B},
                                      {4, "Rất khó", 0xFFE5484D}};
  return levels;
}

const TaskLevel& priorityLevel(const Json& priority) {
  const std::int64_t level = priority.is_null() ? 2 : wholeNumberOf(priority, 2);
  // Level 4 takes index 3; a level such as 7 takes index 1, the row of level 2.
  return priorityLevels()[level >= 1 && level <= 4 ? level - 1 : 1];
}

const TaskLevel& difficultyLevel(const Json& difficulty) {
  const std::int64_t level = wholeNumberOf(difficulty, 1);
  // Out of range falls to index 0, the row of level 1, unlike a priority.
  return difficultyLevels()[level >= 1 && level <= 4 ? level - 1 : 0];
}

}  // namespace qv::tasks
