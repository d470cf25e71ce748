/*
 * Checks the date picker's rules without opening a window, then the code points of the emoji
 * table. Most date tests resolve a DatePickerInputs first and pass it to the rule under test
 * together with a fixed day, so the results do not depend on when they run. The zone test is the
 * exception: it replaces the clock and lets the time zone work out today.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_emoji_picker.h"
#include "platform/clock/platform_clock.h"

namespace qv::ui {
namespace {

// The inputs pickDate gives when the caller names nothing but the direction.
DatePickerInputs inputsFor(bool pastChoices, core::CalendarDate today = {2024, 6, 15}) {
  DatePickOptions options;
  options.pastChoices = pastChoices;
  // This today only settles the inputs. Tests hand quickChoices a day of their own, so the range
  // stays the one resolved for June 2024 while the choices move.
  return resolveDatePickerInputs(std::nullopt, options, today);
}

// Label -> "dd/MM" of the quick choices, in order.
std::vector<std::pair<std::string, std::string>> shown(const DatePickerInputs& inputs, core::CalendarDate today) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& choice : quickChoices(inputs, today))
    rows.emplace_back(choice.label, core::dayMonthText(choice.date));
  return rows;
}

TEST(DatePickerRulesTest, MonthGridHasLeadingAndTrailingEmptyCells) {
  struct Case {
    core::CalendarDate month;
    int leading, rows;
  };
  // February 2021 begins on a Monday and has 28 days; September 2024 begins on a Sunday.
  for (const Case& c : {Case{{2021, 2, 1}, 0, 4}, Case{{2024, 9, 1}, 6, 6}, Case{{2024, 4, 1}, 0, 5}}) {
    const auto cells = monthGridCells(c.month);
    ASSERT_EQ(cells.size() % 7, 0u);
    EXPECT_EQ(static_cast<int>(cells.size() / 7), c.rows) << core::dateText(c.month);
    // An empty cell tests false, so the count stops at the first cell holding a date, which must
    // then be the 1st.
    int leading = 0;
    while (!cells[static_cast<std::size_t>(leading)]) ++leading;
    EXPECT_EQ(leading, c.leading) << core::dateText(c.month);
    EXPECT_EQ(*cells[static_cast<std::size_t>(leading)], c.month);
  }
  EXPECT_EQ(static_cast<int>(monthGridCells({2021, 2, 1}).size() / 7) * kDayRowHeight, 144);
}

TEST(DatePickerRulesTest, ForwardChoicesFollowTheWeekday) {
  const auto forward = inputsFor(false);
  // Friday 14 June 2024: "this Friday" is today; Monday 17 June: next Monday is 7 days on; Sunday 16 June: tomorrow.
  EXPECT_EQ(shown(forward, {2024, 6, 14}),
            (std::vector<std::pair<std::string, std::string>>{{"Hôm nay", "14/06"},
                                                              {"Ngày mai", "15/06"},
                                                              {"Thứ Sáu này", "14/06"},
                                                              {"Thứ Hai tuần sau", "17/06"},
                                                              {"1 tuần nữa", "21/06"},
                                                              {"Cuối tháng", "30/06"}}));
  // Index 3 is next Monday, 2 this Friday and 5 the end of the month, in the order of the full
  // list above.
  EXPECT_EQ(shown(forward, {2024, 6, 17})[3].second, "24/06");
  EXPECT_EQ(shown(forward, {2024, 6, 16})[2].second, "21/06");
  EXPECT_EQ(shown(forward, {2024, 6, 16})[3].second, "17/06");
  EXPECT_EQ(shown(forward, {2024, 6, 15})[2].second, "21/06");  // Saturday: 6 days later
  // On the last day of June the end of the month is today itself. The row is still there, so
  // choices that fall on the same date are not merged.
  EXPECT_EQ(shown(forward, {2024, 6, 30})[5].second, "30/06");
}

TEST(DatePickerRulesTest, BackwardChoicesKeepTheDayWithinTheMonthBefore) {
  const auto backward = inputsFor(true);
  // February has no 31st, so the same day a month earlier is held to its last day, the 29th in the
  // leap year 2024.
  EXPECT_EQ(shown(backward, {2024, 3, 31}),
            (std::vector<std::pair<std::string, std::string>>{{"Hôm nay", "31/03"}, {"Hôm qua", "30/03"},
                                                              {"Cùng thứ tuần trước", "24/03"},
                                                              {"Cùng ngày tháng trước", "29/02"},
                                                              {"Đầu tháng này", "01/03"}}));
  // The choices are read directly here because the dd/MM text would hide the step back into 2023.
  const auto january = quickChoices(backward, {2024, 1, 15});
  EXPECT_EQ(january[3].date, (core::CalendarDate{2023, 12, 15}));
}

TEST(DatePickerRulesTest, ChoicesOutsideTheRangeAreLeftOut) {
  struct Case {
    bool past;
    core::CalendarDate today;
    std::vector<std::string> labels;
  };
  // Each list holds just the choices that land on today. On 1 June the start of the month is one
  // of them, on Friday 14 June this Friday, and on 30 June the end of the month.
  const Case cases[] = {
      {true, {2024, 6, 12}, {"Hôm nay"}},
      {true, {2024, 6, 1}, {"Hôm nay", "Đầu tháng này"}},
      {false, {2024, 6, 12}, {"Hôm nay"}},
      {false, {2024, 6, 14}, {"Hôm nay", "Thứ Sáu này"}},
      {false, {2024, 6, 30}, {"Hôm nay", "Cuối tháng"}},
  };
  for (const Case& c : cases) {
    // Only the bound on the side of the choices moves, to noon today. Today must survive a first
    // date of 12:00 although its own midnight is earlier, so the range is compared by day and not
    // by time.
    DatePickerInputs inputs = inputsFor(c.past);
    (c.past ? inputs.firstDate : inputs.lastDate) = {c.today, {12, 0}};
    std::vector<std::string> labels;
    for (const auto& choice : quickChoices(inputs, c.today)) labels.push_back(choice.label);
    EXPECT_EQ(labels, c.labels) << core::dateText(c.today);
  }
}

TEST(DatePickerRulesTest, TodayComesFromTheClockInTheZone) {
  // 31 March 2024 22:30 UTC is already 1 April 00:30 in Berlin, a day after the clocks went forward.
  ManualClock manual(1'711'924'200'000);
  // The zone reads its current moment from this clock while scoped lives. The clock is declared
  // first so that it is destroyed last.
  ScopedClock scoped(manual);
  const core::TimeZone berlin = core::TimeZone::named("Europe/Berlin");
  const core::CalendarDate today = berlin.today();
  // With the winter offset of one hour it would still be 23:30 on 31 March, so this also proves
  // that summer time is applied.
  EXPECT_EQ(today, (core::CalendarDate{2024, 4, 1}));
  const auto rows = shown(inputsFor(true), today);
  // 31 March had only 23 hours in Berlin. Going back 24 hours from 00:30 would land on 30 March at
  // 23:30, so yesterday has to be counted in calendar days.
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Hôm qua", "31/03"}));
  EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Cùng thứ tuần trước", "25/03"}));
  EXPECT_EQ(core::TimeZone::named("UTC").today(), (core::CalendarDate{2024, 3, 31}));
}

TEST(DatePickerRulesTest, TimeFieldAcceptsHourAndMinuteForms) {
  struct Case {
    std::string text;
    std::optional<core::TimeOfDay> time;
  };
  // Without a colon the last two digits are the minutes: 930 is 9:30, while 173 would be 1:73 and
  // is refused. With a colon the minutes need both digits, so 9:5 fails, and outer spaces are
  // ignored.
  const Case cases[] = {
      {"9:30", core::TimeOfDay{9, 30}}, {"09:30", core::TimeOfDay{9, 30}}, {"930", core::TimeOfDay{9, 30}},
      {"0930", core::TimeOfDay{9, 30}}, {"1730", core::TimeOfDay{17, 30}}, {" 8:05 ", core::TimeOfDay{8, 5}},
      {"9:5", std::nullopt},      {"24:00", std::nullopt},     {"12:60", std::nullopt},
      {"173", std::nullopt},      {"12:3", std::nullopt},      {"", std::nullopt},
      {"1:2:3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseTimeText(c.text), c.time) << "'" << c.text << "'";
  // The letter is dropped first and the rest is cut to hh:mm length.
  EXPECT_EQ(limitTimeInput("12a:3456"), "12:34");
  EXPECT_EQ(formatTimeOfDay({8, 5}), "08:05");
}

TEST(DatePickerRulesTest, PresetTimeCountsOnlyWithTimeAndNotAtMidnight) {
  DatePickerInputs inputs = inputsFor(false);
  inputs.withTime = true;
  inputs.initial = core::CalendarDateTime{{2024, 6, 3}, {8, 30}};
  EXPECT_EQ(initialTimeOfDay(inputs), (core::TimeOfDay{8, 30}));
  inputs.initial = core::CalendarDateTime{{2024, 6, 3}, {0, 0}};
  // A preset of 00:00 is taken as a date without a time, so the field starts at the default 17:00.
  EXPECT_EQ(initialTimeOfDay(inputs), (core::TimeOfDay{17, 0}));
  inputs.withTime = false;
  inputs.initial = core::CalendarDateTime{{2024, 6, 3}, {8, 30}};
  EXPECT_EQ(initialTimeOfDay(inputs), (core::TimeOfDay{17, 0}));
  // Without a time the 9:15 passed in is discarded and the day is returned at midnight.
  EXPECT_EQ(confirmedValue(inputs, {2024, 6, 4}, {9, 15}), (core::CalendarDateTime{{2024, 6, 4}, {0, 0}}));
  inputs.withTime = true;
  EXPECT_EQ(confirmedValue(inputs, {2024, 6, 4}, {9, 15}), (core::CalendarDateTime{{2024, 6, 4}, {9, 15}}));
}

TEST(DatePickerRulesTest, MonthNavigationStopsAtTheRange) {
  DatePickerInputs inputs = inputsFor(false, {2024, 6, 15});
  EXPECT_EQ(inputs.firstDate, (core::CalendarDateTime{{2020, 1, 1}, {}}));
  EXPECT_EQ(inputs.lastDate, (core::CalendarDateTime{{2030, 12, 31}, {}}));
  EXPECT_FALSE(canShowPreviousMonth(inputs, {2020, 1, 1}));
  EXPECT_TRUE(canShowPreviousMonth(inputs, {2020, 2, 1}));
  EXPECT_FALSE(canShowNextMonth(inputs, {2030, 12, 1}));
  EXPECT_TRUE(canShowNextMonth(inputs, {2030, 11, 1}));
  // The next month's 1st counts against the last date with its time.
  inputs.lastDate = {{2031, 1, 1}, {0, 0}};
  // 1 January 2031 at 00:00 equals the last date exactly, and equal still counts as inside.
  EXPECT_TRUE(canShowNextMonth(inputs, {2030, 12, 1}));
}

TEST(DatePickerRulesTest, SummaryNamesTheWeekdayAndTheTime) {
  EXPECT_EQ(pickerSummaryText({2024, 4, 1}, core::TimeOfDay{17, 0}), "Thứ Hai, 01/04/2024 · 17:00");
  EXPECT_EQ(pickerSummaryText({2024, 3, 31}, std::nullopt), "Chủ Nhật, 31/03/2024");
  EXPECT_FALSE(isSameDay(std::nullopt, {2024, 1, 1}));
  // 520 is the first width that is not narrow; the window tests use the same two widths.
  EXPECT_TRUE(datePickerIsNarrow(519));
  EXPECT_FALSE(datePickerIsNarrow(520));
}

TEST(EmojiTableTest, OnlyTheSixListedSignsCarryThePresentationSelector) {
  const std::vector<std::string> withSelector{"\u270C\uFE0F", "\u261D\uFE0F", "\u270D\uFE0F",
                                              "\U0001F590\uFE0F", "\u2764\uFE0F", "\u26A0\uFE0F"};
  std::vector<std::string> found;
  for (const auto& category : emojiCategories()) {
    for (const auto& emoji : category.emoji) {
      // The length is counted in code points, not bytes, so a sign built from several joined code
      // points would fail here.
      const glong codePoints = g_utf8_strlen(emoji.c_str(), -1);
      if (emoji.find("\uFE0F") != std::string::npos) {
        EXPECT_EQ(codePoints, 2) << emoji;
        found.push_back(emoji);
      } else {
        EXPECT_EQ(codePoints, 1) << emoji;
      }
    }
  }
  // The comparison includes the order, so moving one of these signs within the table fails as
  // well.
  EXPECT_EQ(found, withSelector);
}

}  // namespace
}  // namespace qv::ui
