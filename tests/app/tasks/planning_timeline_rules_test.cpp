// The project timeline's rows, axis and drag rules without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/core/core_calendar.h"
#include "app/planning/planning_timeline.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {
namespace {

using core::CalendarDate;

// A Wednesday, handed to the rules as a value, so the results do not depend on the day the tests
// run.
constexpr CalendarDate kToday{2026, 3, 18};

// The id is stored as a number and the parent as text, so finding a parent has to compare them
// across types. A null start or end leaves its field out entirely.
Json task(const std::string& id, const std::string& parent, const std::string& text, const char* start,
          const char* end, bool phase = false) {
  Json t{{"id", std::stoi(id)}, {"parent", parent}, {"text", text}, {"uid", "T-" + id}, {"is_phase", phase}};
  if (start) t["start_date"] = start;
  if (end) t["end_date"] = end;
  return t;
}

std::vector<std::string> idsOf(const std::vector<TimelineRow>& rows) {
  std::vector<std::string> ids;
  // Writes each row as id@depth: "3@2" is task 3 two levels below the top.
  for (const TimelineRow& row : rows) ids.push_back(jsonTextForm(row.task["id"]) + "@" + std::to_string(row.depth));
  return ids;
}

TimelineRowsInput input() {
  TimelineRowsInput in;
  in.today = kToday;
  return in;
}

// Phase A > B > C, and D whose parent is not in the list.
std::vector<Json> chain() {
  return {task("1", "0", "Giai đoạn A", "2026-03-10", "2026-03-20", true),
          task("2", "1", "Bước B", "2026-03-10", "2026-03-15"),
          task("3", "2", "Đổ bê tông", "2026-03-12", "2026-03-14"),
          task("4", "99", "Mồ côi", "2026-03-11", "2026-03-12")};
}

TEST(TimelineRows, TreeOrderFoldingAndFilteringKeepAncestors) {
  // "bê tông" occurs only in task 3, yet rows 1 and 2 come along so that the tree stays connected,
  // even with phase 1 folded. The search "t-4" finds the code T-4 whatever the case.
  struct Case {
    const char* what;
    std::string query;
    std::set<std::string> collapsed;
    std::optional<std::string> me;
    std::vector<std::string> expected;
  } cases[] = {
      {"everything, depth first; a missing parent is top level", "", {}, {}, {"1@0", "2@1", "3@2", "4@0"}},
      {"a folded phase hides its subtree", "", {"1"}, {}, {"1@0", "4@0"}},
      {"a match keeps its ancestors, folding ignored", "bê tông", {"1"}, {}, {"1@0", "2@1", "3@2"}},
      {"the task code is searched too", "t-4", {}, {}, {"4@0"}},
      {"nothing matches", "không có", {}, {}, {}},
      {"only my tasks", "", {}, std::string("7"), {"1@0", "2@1"}},
  };
  std::vector<Json> tasks = chain();
  // Only task 2 belongs to user 7. Its parent, row 1, appears as an ancestor, but its child, task
  // 3, does not follow. The id is a number here and text in the input.
  tasks[1]["assigned_users"] = Json::array({{{"id", 7}, {"name", "An"}}});
  for (const Case& c : cases) {
    TimelineRowsInput in = input();
    in.query = c.query;
    in.collapsed = c.collapsed;
    in.myUserId = c.me;
    EXPECT_EQ(idsOf(buildTimelineRows(tasks, in)), c.expected) << c.what;
  }
}

TEST(TimelineRows, ACollapsedPhaseReadsAsPartOfTheTotal) {
  std::vector<Json> tasks = chain();
  // Without the orphan, the three remaining tasks all hang below phase 1, so folding it leaves one
  // row of three. When the two counts are equal, the text gives the drag hint instead.
  tasks.pop_back();
  TimelineRowsInput in = input();
  in.collapsed = {"1"};
  const auto rows = buildTimelineRows(tasks, in);
  EXPECT_EQ(timelineSummary(rows.size(), tasks.size()), "1/3 công việc");
  EXPECT_EQ(timelineSummary(3, 3), "3 công việc · kéo thanh để dời lịch, kéo mép để đổi ngày");
}

TEST(TimelineRows, MissingDatesCountAsTodayAndOverridesWin) {
  // The first task has no start and an unreadable end; both become today. For the second, the
  // override keyed by its id replaces both stored dates.
  std::vector<Json> tasks{task("1", "0", "Không ngày", nullptr, "không đọc được"), task("2", "0", "Dời", "2026-03-10", "2026-03-13")};
  TimelineRowsInput in = input();
  in.overrides["2"] = {{2026, 3, 12}, {2026, 3, 15}};
  const auto rows = buildTimelineRows(tasks, in);
  ASSERT_EQ(idsOf(rows), (std::vector<std::string>{"1@0", "2@0"}));
  EXPECT_EQ(rows[0].first, kToday);
  EXPECT_EQ(rows[0].end, kToday);
  EXPECT_EQ(rows[1].first, (CalendarDate{2026, 3, 12}));
  EXPECT_EQ(rows[1].end, (CalendarDate{2026, 3, 15}));
}

TEST(TimelineRows, AParentCycleNeverLoops) {
  std::vector<Json> tasks{task("1", "2", "A", "2026-03-10", "2026-03-11"), task("2", "1", "B", "2026-03-10", "2026-03-11"),
                          task("3", "3", "C", "2026-03-10", "2026-03-11")};
  // Tasks 1 and 2 name each other as parent, so neither is top level and no walk from the top
  // reaches them. Task 3 is its own parent and is treated as having none.
  EXPECT_EQ(idsOf(buildTimelineRows(tasks, input())), (std::vector<std::string>{"3@0"}));
  TimelineRowsInput in = input();
  // The match lies inside the cycle, so the climb to its ancestors must stop by itself; the result
  // is still empty because no top-level row leads there.
  in.query = "B";
  EXPECT_EQ(idsOf(buildTimelineRows(tasks, in)), (std::vector<std::string>{}));
}

TimelineRow rowOf(CalendarDate first, CalendarDate end) { return {Json::object(), 0, first, end}; }

TEST(TimelineAxis, OriginCountAndWidthPerScale) {
  // The width is the day count times the column width of the scale. From 03-02 to 04-15 are 44
  // days, giving 44 x 34 = 1496 and 44 x 15 = 660; from 02-01 to 05-18 are 106, giving 106 x 4.6 =
  // 487.6.
  struct Case {
    const char* scale;
    CalendarDate first, end;
    CalendarDate origin;
    int dayCount;
    double width;
  } cases[] = {
      // 03-10 - 7 days is Tuesday 03-03, so the Monday 03-02; 03-25 + 21 days is 04-15.
      {"day", {2026, 3, 10}, {2026, 3, 25}, {2026, 3, 2}, 44, 1496},
      {"week", {2026, 3, 10}, {2026, 3, 25}, {2026, 3, 2}, 44, 660},
      // 03-17 - 30 days is 02-15, so 02-01; 03-19 + 60 days is 05-18.
      {"month", {2026, 3, 17}, {2026, 3, 19}, {2026, 2, 1}, 106, 487.6},
  };
  for (const Case& c : cases) {
    const TimelineDays days = timelineDays({rowOf(c.first, c.end)}, c.scale, kToday);
    EXPECT_EQ(days.origin, c.origin) << c.scale;
    EXPECT_EQ(days.dayCount, c.dayCount) << c.scale;
    // The month scale's 4.6 has no exact binary form, so the width is compared with a tolerance.
    EXPECT_NEAR(days.width(), c.width, 1e-9) << c.scale;
  }
  const TimelineDays day = timelineDays({rowOf({2026, 3, 10}, {2026, 3, 25})}, "day", kToday);
  // Today is 16 columns after the origin, at 544 px, and is placed 160 px from the left edge: 544
  // - 160 = 384. The last argument is the greatest offset allowed, so 100 caps it in the next
  // check.
  EXPECT_EQ(timelineFirstOffset(day, kToday, 10000), 384);
  EXPECT_EQ(timelineFirstOffset(day, kToday, 100), 100);
  // Without rows the axis starts on the Monday 03-09, nine days before today.
  EXPECT_EQ(timelineFirstOffset(timelineDays({}, "day", kToday), kToday, 10000), 9 * 34 - 160);
}

// Every offset lands on a whole column; the chart opens on weeks below two weeks of days, with
// today a quarter of the view from the left, or the first bar when no bar reaches into that view.
TEST(TimelineAxis, TheOpeningScaleAndOffsetShowABarOnAWholeColumn) {
  // Rounds to the nearest column: 384 / 34 is about 11.3, so 11 x 34 = 374, while 400 / 34 is
  // about 11.8, so 12 x 34 = 408.
  EXPECT_EQ(timelineSnappedOffset(384, 34, 10000), 374);
  EXPECT_EQ(timelineSnappedOffset(400, 34, 10000), 408);
  EXPECT_EQ(timelineSnappedOffset(990, 34, 1000), 986) << "the last whole column before the end";
  EXPECT_EQ(timelineSnappedOffset(-20, 34, 1000), 0);
  // Two weeks of day columns need 14 x 34 = 476 px, and exactly that width is already enough for
  // the day scale.
  EXPECT_EQ(timelineOpeningScale(475), "week");
  EXPECT_EQ(timelineOpeningScale(476), "day");

  // In the last case the bar ends 18 columns in, at 270 px, far left of today at 1185 px. The
  // chart therefore opens at the bar instead: it starts at 7 x 15 = 105, and one column before
  // that is 90.
  struct Case {
    const char* what;
    const char* scale;
    CalendarDate first, end;
    double view;
    double offset;
  } cases[] = {
      // Origin 03-02; today's column at 16 x 34 = 544 px.
      {"a wide view: today 160 px in, on a whole column", "day", {2026, 3, 10}, {2026, 3, 25}, 900, 374},
      // 544 - 300 / 4 = 469, to 476.
      {"a narrow view: today a quarter in", "day", {2026, 3, 10}, {2026, 3, 25}, 300, 476},
      // Origin Monday 2025-12-29, 7 days before 01-05; today's column at 79 x 15 px lies far right.
      {"every bar long before today: the first bar one column in", "week", {2026, 1, 5}, {2026, 1, 16}, 300, 90},
  };
  for (const Case& c : cases) {
    const std::vector<TimelineRow> rows{rowOf(c.first, c.end)};
    const TimelineDays days = timelineDays(rows, c.scale, kToday);
    const double offset = timelineOpeningOffset(days, rows, kToday, c.view, days.width() - c.view);
    EXPECT_EQ(offset, c.offset) << c.what;
    // Together these two checks say that the bar overlaps the view: it ends right of the left edge
    // and begins left of the right edge.
    EXPECT_GT(days.xOf(c.end), offset) << c.what;
    EXPECT_LT(days.xOf(c.first), offset + c.view) << c.what;
  }
}

// Over a daylight-saving change (29 March in Berlin) a week is still seven columns.
TEST(TimelineAxis, ColumnsAreCalendarDaysAcrossAClockChange) {
  const char* zone = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  setenv("TZ", "Europe/Berlin", 1);
  // All three texts name the same local day: 22:00 UTC on 29 March is midnight on the 30th in
  // Berlin, where summer time has begun.
  for (const char* start : {"2026-03-30", "2026-03-30T00:00:00", "2026-03-29T22:00:00Z"}) {
    const auto rows = buildTimelineRows({task("1", "0", "Sau đổi giờ", start, "2026-04-01")}, input());
    ASSERT_EQ(rows.size(), 1u);
    TimelineDays days;
    days.origin = {2026, 3, 23};
    days.dayWidth = timelineDayWidth("day");
    // Seven columns of 34 px are 238. This week has only 167 hours, so dividing hours by 24 and
    // cutting the rest would give six columns, or 204.
    EXPECT_EQ(days.xOf(rows[0].first), 238) << start;
  }
  if (saved) setenv("TZ", saved->c_str(), 1);
  else unsetenv("TZ");
}

TEST(TimelineDrag, SnapsToWholeDaysHalvesAwayFromZero) {
  struct Case {
    double px, dayWidth;
    int days;
  } cases[] = {{16, 34, 0}, {17, 34, 1}, {-17, 34, -1}, {-16, 34, 0}, {40, 34, 1}, {51, 34, 2}, {7.5, 15, 1}, {2.2, 4.6, 0}};
  for (const Case& c : cases) EXPECT_EQ(timelineSnapDays(c.px, c.dayWidth), c.days) << c.px << " at " << c.dayWidth;
  // Dragging the body moves both ends by the same number of days, so the length is kept; dragging
  // an edge moves that edge alone.
  EXPECT_EQ(timelineShiftFor(TimelineDragPart::body, 68, 34), (TimelineShift{2, 2}));
  EXPECT_EQ(timelineShiftFor(TimelineDragPart::start, -34, 34), (TimelineShift{-1, 0}));
  EXPECT_EQ(timelineShiftFor(TimelineDragPart::end, 34, 34), (TimelineShift{0, 1}));
}

TEST(TimelineDrag, TheScheduleSendsTheFirstAndTheLastDay) {
  // A row's end is the day after its last day, while due is the last day itself: 03-13 moved by
  // two is 03-15, and 03-14 is sent.
  struct Case {
    const char* what;
    CalendarDate first, end;
    TimelineShift shift;
    const char* start;
    const char* due;
  } cases[] = {
      {"moved two days", {2026, 3, 10}, {2026, 3, 13}, {2, 2}, "2026-03-12", "2026-03-14"},
      {"one-day bar's end dragged two days back", {2026, 3, 10}, {2026, 3, 11}, {0, -2}, "2026-03-10", "2026-03-10"},
      {"over the month's end", {2026, 3, 30}, {2026, 4, 1}, {3, 3}, "2026-04-02", "2026-04-03"},
      {"start pulled back over a clock change", {2026, 3, 30}, {2026, 4, 1}, {-2, 0}, "2026-03-28", "2026-03-31"},
  };
  for (const Case& c : cases) {
    // A span never shrinks below one day. The end of the one-day bar would land on 03-09, before
    // its start, so it is held at 03-11 and the due date stays 03-10.
    const TimelineSpan span = shiftedSpan(rowOf(c.first, c.end), c.shift);
    const Json body = timelineScheduleBody("12", span);
    EXPECT_EQ(body, (Json{{"task_id", "12"}, {"start_date", c.start}, {"due_date", c.due}})) << c.what;
  }
}

TEST(TimelineDrag, OverdueOnlyWhenTheLastDayIsPastAndWorkIsLeft) {
  // The end is again the day after the last one: an end of 03-18 means the work was due on 03-17,
  // which is past, and an end of 03-19 means today. Flags count only as the value true, so is_done
  // with 1 does not stop a row from being overdue.
  struct Case {
    const char* what;
    Json task;
    CalendarDate end;
    bool overdue;
  } cases[] = {
      {"last day yesterday", Json::object(), {2026, 3, 18}, true},
      {"last day today", Json::object(), {2026, 3, 19}, false},
      {"done", Json{{"is_done", true}}, {2026, 3, 18}, false},
      {"a phase", Json{{"is_phase", true}}, {2026, 3, 18}, false},
      {"unscheduled", Json{{"unscheduled", true}}, {2026, 3, 18}, false},
      {"100 %", Json{{"progress", 1}}, {2026, 3, 18}, false},
      {"a flag that is not exactly true", Json{{"is_done", 1}}, {2026, 3, 18}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timelineRowOverdue(c.task, {{2026, 3, 10}, c.end}, kToday), c.overdue) << c.what;
  }
  // Progress is a fraction here, not a percentage: 0.456 gives 46. An exact half goes up, as 0.125
  // is 12.5 and gives 13, and text that is no number counts as 0.
  EXPECT_EQ(timelinePercent(Json{{"progress", 0.456}}), 46);
  EXPECT_EQ(timelinePercent(Json{{"progress", 0.125}}), 13);
  EXPECT_EQ(timelinePercent(Json{{"progress", "x"}}), 0);
}

}  // namespace
}  // namespace qv::planning
