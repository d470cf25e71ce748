/*
 * Works out what the date picker offers, shows and returns, in free functions that hold no picker
 * state. resolveDatePickerInputs fills in the defaults, and its DatePickerInputs then steers the
 * range, quick choice, opening time and result functions. Today is passed in, so the caller
 * decides how fresh it is. Weekdays run from 1 for Monday to 7 for Sunday, and the offset
 * arithmetic rests on that.
 */
#include "app/ui_kit/ui_kit_date_picker_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

core::CalendarDateTime defaultFirstDate() { return {{2020, 1, 1}, {}}; }

core::CalendarDateTime defaultLastDate(core::CalendarDate today) { return {{today.year + 6, 12, 31}, {}}; }

bool isSameDay(const std::optional<core::CalendarDate>& a, core::CalendarDate b) { return a && *a == b; }

std::string formatTimeOfDay(core::TimeOfDay time) {
  char text[8];
  // The remainders keep each number to two digits, so even -99:-99 with its terminator fits the 8
  // bytes.
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return text;
}

bool isSelectableDay(const DatePickerInputs& inputs, core::CalendarDate day) {
  // Both ends count and their times are ignored: a last date of 10 May 00:00 still allows 10 May.
  return !(day < inputs.firstDate.date) && !(inputs.lastDate.date < day);
}

std::vector<QuickChoice> quickChoices(const DatePickerInputs& inputs, core::CalendarDate today) {
  const int w = core::weekdayOf(today);
  std::vector<QuickChoice> all;
  if (!inputs.pastChoices) {
    // Days to the coming Monday: 1 from a Sunday, 0 on a Monday, which the list below turns into 7
    // so that the choice is not today.
    const int toMonday = (1 - w + 7) % 7;
    // The Friday offset is 0 on a Friday, giving the same date as the first choice, and 6 on a
    // Saturday.
    all = {{translateText("Hôm nay"), today},
           {translateText("Ngày mai"), core::addDays(today, 1)},
           {translateText("Thứ Sáu này"), core::addDays(today, (5 - w + 7) % 7)},
           {translateText("Thứ Hai tuần sau"), core::addDays(today, toMonday == 0 ? 7 : toMonday)},
           {translateText("1 tuần nữa"), core::addDays(today, 7)},
           {translateText("Cuối tháng"), core::lastOfMonth(today)}};
  } else {
    const core::CalendarDate monthBefore = core::firstOfMonthShifted(today, -1);
    // The day is capped at the length of the month before: 31 March gives 28 or 29 February.
    const core::CalendarDate sameDay{monthBefore.year, monthBefore.month,
                               std::min(today.day, core::daysInMonth(monthBefore.year, monthBefore.month))};
    all = {{translateText("Hôm nay"), today},
           {translateText("Hôm qua"), core::addDays(today, -1)},
           {translateText("Cùng thứ tuần trước"), core::addDays(today, -7)},
           {translateText("Cùng ngày tháng trước"), sameDay},
           {translateText("Đầu tháng này"), core::firstOfMonth(today)}};
  }
  std::vector<QuickChoice> shown;
  for (auto& choice : all) {
    if (isSelectableDay(inputs, choice.date)) shown.push_back(std::move(choice));
  }
  return shown;
}

std::vector<std::optional<core::CalendarDate>> monthGridCells(core::CalendarDate month) {
  const core::CalendarDate first = core::firstOfMonth(month);
  // A month starting on a Wednesday gets 3 - 1 = 2 empty cells; 30 days make 32, padded to 35. The
  // longest case, 6 + 31, pads to 42.
  std::vector<std::optional<core::CalendarDate>> cells(static_cast<std::size_t>(core::weekdayOf(first) - 1));
  const int length = core::daysInMonth(first.year, first.month);
  for (int day = 1; day <= length; ++day) cells.push_back(core::CalendarDate{first.year, first.month, day});
  while (cells.size() % 7 != 0) cells.emplace_back();
  return cells;
}

bool canShowPreviousMonth(const DatePickerInputs& inputs, core::CalendarDate visibleMonth) {
  // A month can be reached while its last day is not before the first date: with 15 March, April
  // can go back but March cannot.
  return !(core::lastOfMonth(core::firstOfMonthShifted(visibleMonth, -1)) < inputs.firstDate.date);
}

bool canShowNextMonth(const DatePickerInputs& inputs, core::CalendarDate visibleMonth) {
  const core::CalendarDateTime next{core::firstOfMonthShifted(visibleMonth, 1), {}};
  return !(inputs.lastDate < next);
}

std::optional<core::TimeOfDay> parseTimeText(const std::string& text) {
  // For "930" the first group gives back a digit, so it reads 9 and 30; two digits alone, such as
  // "12", do not match.
  static const std::regex pattern("^(\\d{1,2}):?(\\d{2})$");
  auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  // In blank text the two searches cross, and the test keeps a reversed range from reaching the
  // string constructor.
  const std::string trimmed = begin < end ? std::string(begin, end) : std::string();
  std::smatch match;
  if (!std::regex_match(trimmed, match, pattern)) return std::nullopt;
  const core::TimeOfDay time{std::stoi(match[1].str()), std::stoi(match[2].str())};
  if (time.hour >= 24 || time.minute >= 60) return std::nullopt;
  return time;
}

std::string limitTimeInput(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == ':') kept.push_back(c);
    if (kept.size() == 5) break;
  }
  return kept;
}

core::TimeOfDay initialTimeOfDay(const DatePickerInputs& inputs) {
  // Midnight cannot be told from a date without a time, so a preset at 00:00 opens at defaultTime.
  if (inputs.withTime && inputs.initial && inputs.initial->time != core::TimeOfDay{}) return inputs.initial->time;
  return inputs.defaultTime;
}

std::string pickerSummaryText(core::CalendarDate date, const std::optional<core::TimeOfDay>& time) {
  const core::DateSymbols& symbols = core::dateSymbolsFor(core::currentLanguageCode());
  std::string text =
      symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(date) - 1)] + ", " + core::dateText(date);
  if (time) text += " · " + formatTimeOfDay(*time);
  return text;
}

core::CalendarDateTime confirmedValue(const DatePickerInputs& inputs, core::CalendarDate selected,
                                      core::TimeOfDay time) {
  return {selected, inputs.withTime ? time : core::TimeOfDay{}};
}

bool datePickerIsNarrow(int windowWidth) { return windowWidth < kDatePickerWideFrom; }

}  // namespace qv::ui

namespace qv::ui {

DatePickerInputs resolveDatePickerInputs(const std::optional<core::CalendarDateTime>& initial,
                                         const DatePickOptions& options, core::CalendarDate today) {
  DatePickerInputs inputs;
  inputs.initial = initial;
  inputs.firstDate = options.firstDate.value_or(defaultFirstDate());
  inputs.lastDate = options.lastDate.value_or(defaultLastDate(today));
  // An empty title passed in stays empty; only an absent one is replaced.
  inputs.title = options.title.value_or(translateText("Chọn ngày"));
  inputs.pastChoices = options.pastChoices;
  inputs.withTime = options.withTime;
  inputs.defaultTime = options.defaultTime;
  return inputs;
}

}  // namespace qv::ui
