// The rules of the quick date-time picker, apart from its widgets: quick choices, the month grid,
// the allowed range, month navigation, the time field and the summary line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_calendar.h"

namespace qv::ui {

// The picker's inputs with every default filled in.
struct DatePickerInputs {
  std::optional<LocalDateTime> initial;
  LocalDateTime firstDate;
  LocalDateTime lastDate;
  std::string title;
  bool pastChoices = false;
  bool withTime = false;
  TimeOfDay defaultTime{17, 0};
};

// 1 January 2020, the earliest day offered when the caller names none.
LocalDateTime defaultFirstDate();
// 31 December of today's year + 6, the latest day offered when the caller names none.
LocalDateTime defaultLastDate(CalendarDate today);

// True when a has the same year, month and day as b; false without a.
bool isSameDay(const std::optional<CalendarDate>& a, CalendarDate b);
// "HH:mm".
std::string formatTimeOfDay(TimeOfDay time);

// Whether the day lies within the date parts of firstDate and lastDate.
bool isSelectableDay(const DatePickerInputs& inputs, CalendarDate day);

struct QuickChoice {
  std::string label;  // translated
  CalendarDate date;
  bool operator==(const QuickChoice&) const = default;
};
// The quick choices for today, forward or (pastChoices) backward, leaving out those outside the
// range.
std::vector<QuickChoice> quickChoices(const DatePickerInputs& inputs, CalendarDate today);

// The cells of a month's grid, Monday first: none for the leading and trailing empty cells, so
// the count is a multiple of 7.
std::vector<std::optional<CalendarDate>> monthGridCells(CalendarDate month);
inline constexpr int kDayRowHeight = 36;

bool canShowPreviousMonth(const DatePickerInputs& inputs, CalendarDate visibleMonth);
bool canShowNextMonth(const DatePickerInputs& inputs, CalendarDate visibleMonth);

// The time of the field's text ("9:30", "930", "0930" ...), or none when it does not parse or is
// out of range.
std::optional<TimeOfDay> parseTimeText(const std::string& text);
// What the time field keeps of typed text: the characters 0-9 and ":", at most 5 of them.
std::string limitTimeInput(const std::string& text);
// The time the panel opens with: the preset's own time when it has one (not exactly 00:00) and
// the time is asked for, else the default time.
TimeOfDay initialTimeOfDay(const DatePickerInputs& inputs);

// "EEEE, dd/MM/yyyy" in the interface language, with " · HH:mm" when time is given.
std::string pickerSummaryText(CalendarDate date, const std::optional<TimeOfDay>& time);

// The result of "Chọn": the date at midnight, or at the time of day when withTime.
LocalDateTime confirmedValue(const DatePickerInputs& inputs, CalendarDate selected, TimeOfDay time);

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
  TimeOfDay defaultTime{17, 0};
  std::optional<LocalDateTime> firstDate;
  std::optional<LocalDateTime> lastDate;
};
DatePickerInputs resolveDatePickerInputs(const std::optional<LocalDateTime>& initial, const DatePickOptions& options,
                                         CalendarDate today);

}  // namespace qv::ui
