// The small texts task rows and the planning views share: the due label, the expected-result
// progress and the priority levels. Days are counted on the calendar, so a daylight-saving
// change never gives a wrong label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// How a due label is coloured: the caller's default colour, amber (due today, open) or red.
enum class DueTone { plain, dueToday, overdue };

struct DueLabel {
  std::string text;  // empty without a due date
  std::optional<DueTone> tone;  // none without a due date
  bool operator==(const DueLabel&) const = default;
};

// The label of a task's "due_date", counted from today (the local date unless given).
DueLabel dueLabel(const Json& task, std::optional<core::CalendarDate> today = std::nullopt);

// The expected result's progress ("Khối lượng 2.5/1 m3", "Nghiệm thu: đạt"), or none for a work
// map without a counted kind.
std::optional<std::string> checklistProgressText(const Json& work);

// A level of a task's priority (1 .. 4) or difficulty, its label untranslated.
struct TaskLevel {
  int level;
  const char* label;
  std::uint32_t argb;
};
// The row of a priority; an unknown or missing one reads as 2.
const TaskLevel& priorityLevel(const Json& priority);
const TaskLevel (&priorityLevels())[4];
// The row of a difficulty; an unknown or missing one reads as 1.
const TaskLevel& difficultyLevel(const Json& difficulty);
const TaskLevel (&difficultyLevels())[4];

// A whole number of a value (a number or its text), else fallback.
std::int64_t wholeNumberOf(const Json& value, std::int64_t fallback = 0);
// A server flag counts only when it is exactly true.
bool flagOf(const Json& map, const char* key);

// A percent text: "45%" for a whole number, else one decimal ("12.3%"); a text is read as a
// number, and what reads as none gives "0%".
std::string percentLabel(const Json& value);

}  // namespace qv::tasks
