// The rules of the quick date-time picker, apart from its widgets: quick choices, the month grid,
// the allowed range, month navigation, the time field and the summary line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"

namespace qv::ui {

// The picker's inputs with every default filled in.
struct DatePickerInputs {
  std::optional<core::CalendarDateTime> initial;
  core::CalendarDateTime firstDate;
  core::CalendarDateTime lastDate;
  std::string title;
  bool pastChoices = false;
  bool withTime = false;
  core::TimeOfDay defaultTime{17, 0};
};

// 1 January 2020, the earliest day offered when the caller names none.
core::CalendarDateTime defaultFirstDate();
// 31 December of today's year + 6, the latest day offered when the caller names none.
core::CalendarDateTime defaultLastDate(core::CalendarDate today);

// True when a has the same year, month and day as b; false without a.
bool isSameDay(const std::optional<core::CalendarDate>& a, core::CalendarDate b);
// "HH:mm".
std::string formatTimeOfDay(core::TimeOfDay time);

// Whether the day lies within the date parts of firstDate and lastDate.
bool isSelectableDay(const DatePickerInputs& inputs, core::CalendarDate day);

struct QuickChoice {
  std::string label;  // translated
  core::CalendarDate date;
  bool operator==(const QuickChoice&) const = default;
};
// The quick choices for today, forward or (pastChoices) backward, leaving out those outside the
// range.
std::vector<QuickChoice> quickChoices(const DatePickerInputs& inputs, core::CalendarDate today);

// The cells of a month's grid, Monday first: none for the leading and trailing empty cells, so
// the count is a multiple of 7.
std::vector<std::optional<core::CalendarDate>> monthGridCells(core::CalendarDate month);
inline constexpr int kDayRowHeight = 36;

bool canShowPreviousMonth(const DatePickerInputs& inputs, core::CalendarDate visibleMonth);
bool canShowNextMonth(const DatePickerInputs& inputs, core::CalendarDate visibleMonth);

// The time of the field's text ("9:30", "930", "0930" ...), or none when it does not parse or is
// out of range.
std::optional<core::TimeOfDay> parseTimeText(const std::string& text);
// What the time field keeps of typed text: the characters 0-9 and ":", at most 5 of them.
std::string limitTimeInput(const std::string& text);
// The time the panel opens with: the preset's own time when it has one (not exactly 00:00) and
// the time is asked for, else the default time.
core::TimeOfDay initialTimeOfDay(const DatePickerInputs& inputs);

// "EEEE, dd/MM/yyyy" in the interface language, with " · HH:mm" when time is given.
std::string pickerSummaryText(core::CalendarDate date, const std::optional<core::TimeOfDay>& time);

// The result of "Chọn": the date at midnight, or at the time of day when withTime.
core::CalendarDateTime confirmedValue(const DatePickerInputs& inputs, core::CalendarDate selected,
                                      core::TimeOfDay time);

// Below this window width the picker shows the calendar alone.
inline constexpr int kDatePickerWideFrom = 520;
bool datePickerIsNarrow(int windowWidth);

}  // namespace qv::ui

namespace qv::ui {

// What a caller of pickDate may name; what it leaves out takes the picker's defaults.
struct DatePickOptions {
  std::optional<std::string> title;  // shown as passed; none: "Chọn ngày"
  bool pastChoices = false;
  bool withTime = false;
  core::TimeOfDay defaultTime{17, 0};
  std::optional<core::CalendarDateTime> firstDate;
  std::optional<core::CalendarDateTime> lastDate;
};
DatePickerInputs resolveDatePickerInputs(const std::optional<core::CalendarDateTime>& initial,
                                         const DatePickOptions& options, core::CalendarDate today);

}  // namespace qv::ui
