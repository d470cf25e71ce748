// The task calendar's rules without a server: ranges and steps, the request, grouping and order,
// how much a month cell holds, the fields of a move, and the days of moves still on their way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/planning/planning_calendar.h"

namespace qv::planning {
namespace {

using core::CalendarDate;
using tasks::TaskFilter;

// Runs a test body in a zone with a daylight-saving change, then restores the process's zone.
class ZoneGuard {
 public:
  // Changes TZ for the whole process, so the guard has to live for as long as the body needs the
  // zone, and tests using it must not run beside others in one process.
  explicit ZoneGuard(const char* zone) {
    // The value is copied into a string at once, because the pointer from getenv may no longer
    // hold after setenv changes the variable.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read the changed variable; without it local time could go on using the
    // former zone.
    tzset();
  }
  ~ZoneGuard() {
    // Unset and empty are different states of TZ, so a variable that was not there before is
    // removed and not set to "".
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A month is 42 days from the Monday on or before its first day. March 2026 starts on a Sunday, so
// its grid begins on 23 February and ends 41 days later, on 5 April. The week of that same Sunday
// ends on it.
TEST(PlanningCalendarRulesTest, RangesStartOnMondayAndMonthsAlwaysHoldSixWeeks) {
  struct Case {
    const char* mode;
    CalendarDate focus;
    const char* first;
    const char* last;
  } cases[] = {
      {"month", {2026, 3, 1}, "2026-02-23", "2026-04-05"},
      {"week", {2026, 3, 1}, "2026-02-23", "2026-03-01"},
      {"month", {2026, 2, 14}, "2026-01-26", "2026-03-08"},  // February 2026 starts on a Sunday
      {"week", {2026, 10, 19}, "2026-10-19", "2026-10-25"},
      {"month", {2027, 1, 31}, "2026-12-28", "2027-02-07"},
  };
  for (const Case& c : cases) {
    const CalendarRange range = calendarRange(c.mode, c.focus);
    EXPECT_EQ(formatIsoDay(range.first), c.first) << c.mode << " " << formatIsoDay(c.focus);
    EXPECT_EQ(formatIsoDay(range.last), c.last) << c.mode << " " << formatIsoDay(c.focus);
    EXPECT_EQ(core::weekdayOf(range.first), 1);
  }
  // The year is padded to four digits, which keeps day strings the same length and in date order
  // when sorted as text.
  EXPECT_EQ(formatIsoDay({5, 1, 2}), "0005-01-02");
}

// Stepping a month lands on the 1st, so 31 January gives 1 February and never an impossible 31
// February. Weeks step by calendar days: in Berlin, 7 times 24 hours from midnight on 19 October
// 2026 would end at 23:00 on the 25th, a day short.
TEST(PlanningCalendarRulesTest, StepsGoByWeeksOrToTheFirstOfTheNextMonth) {
  ZoneGuard berlin("Europe/Berlin");
  struct Case {
    const char* mode;
    CalendarDate focus;
    int direction;
    CalendarDate expected;
  } cases[] = {
      {"month", {2026, 1, 31}, 1, {2026, 2, 1}},
      {"month", {2026, 12, 19}, 1, {2027, 1, 1}},
      {"month", {2026, 1, 10}, -1, {2025, 12, 1}},
      {"week", {2026, 10, 19}, 1, {2026, 10, 26}},  // over the end of summer time
      {"week", {2026, 3, 30}, -1, {2026, 3, 23}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(steppedCalendarFocus(c.mode, c.focus, c.direction), c.expected) << c.mode << " " << formatIsoDay(c.focus);
  }
  EXPECT_EQ(calendarTitle("week", steppedCalendarFocus("week", {2026, 10, 19}, 1)), "26/10 – 01/11/2026");
  EXPECT_EQ(calendarTitle("month", {2026, 3, 18}), "Tháng 3, 2026");
}

// Without a project the request names the view "assigned" and sends no "mine". With one it names
// the project, and adds "mine" only when asked for. A search is trimmed, and an empty one leaves
// "q" out.
TEST(PlanningCalendarRulesTest, TheRequestNamesTheViewOrTheProject) {
  const CalendarRange march = calendarRange("month", {2026, 3, 1});
  struct Case {
    TaskFilter filter;
    bool onlyMine;
    const char* search;
    const char* request;
  } cases[] = {
      {TaskFilter{}, true, "",
       R"({"start": "2026-02-23", "end": "2026-04-05", "view": "assigned", "state": "active"})"},
      {TaskFilter::project("7"), false, "  móng ",
       R"({"start": "2026-02-23", "end": "2026-04-05", "project_id": "7", "state": "active", "q": "móng"})"},
      {TaskFilter::project("7"), true, "",
       R"({"start": "2026-02-23", "end": "2026-04-05", "project_id": "7", "mine": true, "state": "active"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendarRequest(march, c.filter, c.onlyMine, "active", c.search), Json::parse(c.request)) << c.request;
  }
}

TEST(PlanningCalendarRulesTest, DaysListOpenTasksFirstThenHigherPriorityAndOverridesMoveTasks) {
  const Json answer = Json::parse(R"({
    "tasks": [
      {"id": 1, "title": "done urgent", "is_done": true, "priority": 4, "due_date": "2026-05-18T09:00:00"},
      {"id": 2, "title": "low", "priority": 1, "due_date": "2026-05-18T10:00:00"},
      {"id": 3, "title": "plain", "due_date": "2026-05-18"},
      {"id": 4, "title": "high", "priority": 3, "due_date": "2026-05-18T23:00:00"},
      {"id": 5, "title": "started only", "start_date": "2026-05-15T08:00:00"},
      {"id": "6", "title": "moved", "due_date": "2026-05-19T08:00:00"},
      "not a task"
    ],
    "unscheduled": [{"id": 7, "title": "undated"}, {"id": 8, "title": "placed"}]
  })");
  // Overrides are keyed by the id as a string and match both forms: task "6" has a string id and
  // task 8 a number. The first leaves the 19th for the 20th, the second leaves the undated list
  // for it.
  const CalendarDays days = groupCalendarTasks(answer, {{"6", {2026, 5, 20}}, {"8", {2026, 5, 20}}});
  auto titles = [&](CalendarDate day) {
    std::vector<std::string> out;
    const auto it = days.byDay.find(day);
    if (it != days.byDay.end()) {
      for (const Json& task : it->second) out.push_back(task["title"]);
    }
    return out;
  };
  // The order is 3, none, 1 and then the done task, so a missing priority counts between 1 and 3.
  // Being done outweighs priority 4, and due times do not decide: the task of 23:00 comes first.
  EXPECT_EQ(titles({2026, 5, 18}), (std::vector<std::string>{"high", "plain", "low", "done urgent"}));
  // A task without a due date is listed on its start day.
  EXPECT_EQ(titles({2026, 5, 15}), (std::vector<std::string>{"started only"}));
  EXPECT_EQ(titles({2026, 5, 19}), (std::vector<std::string>{}));
  EXPECT_EQ(titles({2026, 5, 20}), (std::vector<std::string>{"moved", "placed"}));
  // The plain string among the tasks is passed over without failing the whole answer, and only the
  // task without date or override stays undated.
  ASSERT_EQ(days.undated.size(), 1u);
  EXPECT_EQ(days.undated[0]["title"], "undated");
}

// Six tasks fit into 150 px whole, while ten give five and a line for the other five, as the line
// needs room too. At 60 px two tasks become "+2" with no card, and at 30 px not even the line
// fits. The long wording needs a width above 109.
TEST(PlanningCalendarRulesTest, AMonthCellShowsWhatFitsThenTheOverflowLine) {
  struct Case {
    double innerHeight, width;
    int tasks;
    DayCellFill fill;
    const char* overflow;
  } cases[] = {
      {150, 150, 10, {5, true, true}, "+5 việc nữa"},
      {150, 109, 10, {5, true, false}, "+5"},
      {60, 150, 1, {1, false, true}, ""},
      {60, 150, 2, {0, true, true}, "+2 việc nữa"},
      {150, 150, 6, {6, false, true}, ""},
      {30, 80, 3, {0, false, false}, ""},  // no room even for the line
  };
  for (const Case& c : cases) {
    const DayCellFill fill = dayCellFill(c.innerHeight, c.width, c.tasks);
    EXPECT_EQ(fill, c.fill) << c.innerHeight << " x " << c.width << ", " << c.tasks;
    // The line counts what is not shown, 10 - 5 = 5 in the first case; without a line the text has
    // to be empty.
    EXPECT_EQ(fill.overflowLine ? dayOverflowText(c.tasks - fill.shown, fill.wide) : "", c.overflow);
  }
}

// The distance is counted from the due date, or from the start date if there is no due date, and
// moves both. Due on the 18th and dropped on the 20th is two days, so a start on the 15th becomes
// the 17th. Clock times stay, also across both Berlin clock changes, and an undated task becomes
// due at 17:00.
TEST(PlanningCalendarRulesTest, AMoveShiftsTheDatesByCalendarDaysAtTheSameTime) {
  ZoneGuard berlin("Europe/Berlin");
  struct Case {
    const char* task;
    CalendarDate day;
    const char* fields;  // null: nothing is sent
  } cases[] = {
      {R"({"id": 1})", {2026, 5, 20}, R"({"due_date": "2026-05-20T17:00:00"})"},
      {R"({"id": 1, "due_date": "2026-05-18T09:30:00", "start_date": "2026-05-15T08:00:00"})", {2026, 5, 20},
       R"({"due_date": "2026-05-20T09:30:00", "start_date": "2026-05-17T08:00:00"})"},
      {R"({"id": 1, "start_date": "2026-05-15T08:00:00"})", {2026, 5, 13}, R"({"start_date": "2026-05-13T08:00:00"})"},
      {R"({"id": 1, "due_date": "2026-03-27T17:00:00"})", {2026, 3, 30}, R"({"due_date": "2026-03-30T17:00:00"})"},
      {R"({"id": 1, "due_date": "2026-10-23T00:00:00"})", {2026, 10, 26}, R"({"due_date": "2026-10-26T00:00:00"})"},
      {R"({"id": 1, "due_date": "2026-05-18T09:30:00"})", {2026, 5, 18}, nullptr},
      {R"({"id": 1, "start_date": "2026-05-15"})", {2026, 5, 15}, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<Json> fields = movedTaskFields(Json::parse(c.task), c.day);
    if (!c.fields) {
      // No fields at all, and not an empty object, is the sign that the task is already on that
      // day and no request is needed.
      EXPECT_FALSE(fields) << c.task;
    } else {
      ASSERT_TRUE(fields) << c.task;
      EXPECT_EQ(*fields, Json::parse(c.fields)) << c.task;
    }
  }
}

// place returns a number for the move, which settle and revert take back. An arriving answer
// removes only moves that are settled: the first one goes, and the second stays because its update
// is still open.
TEST(PlanningCalendarRulesTest, AMoveStillOnItsWayOutlivesTheAnswersThatArriveMeanwhile) {
  CalendarDayOverrides overrides;
  const int first = overrides.place("1", {2026, 5, 20});
  const int second = overrides.place("2", {2026, 5, 21});
  overrides.settle("1", first);
  overrides.answerArrived();  // the reload after the first update
  EXPECT_EQ(overrides.days(), (std::map<std::string, CalendarDate>{{"2", {2026, 5, 21}}}));
  overrides.settle("2", second);
  overrides.answerArrived();
  EXPECT_TRUE(overrides.days().empty());

  // A refusal of an older move leaves the task where a later move put it.
  const int older = overrides.place("3", {2026, 5, 22});
  const int later = overrides.place("3", {2026, 5, 23});
  // The older number no longer stands for the task's current place, so the call returns false and
  // changes nothing; only the later number may take the task back.
  EXPECT_FALSE(overrides.revert("3", older));
  EXPECT_EQ(overrides.days().at("3"), (CalendarDate{2026, 5, 23}));
  EXPECT_TRUE(overrides.revert("3", later));
  EXPECT_TRUE(overrides.days().empty());
}

}  // namespace
}  // namespace qv::planning
