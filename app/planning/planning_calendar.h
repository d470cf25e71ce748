// The task calendar's state without widgets: the shown range and its steps, the "calendar"
// request and its read, the tasks grouped by day, how many chips a month cell holds, the fields
// a move to another day sends, and the days shown for moves not yet answered. Days are calendar
// dates: a move keeps the local time of day across a daylight-saving change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// "YYYY-MM-DD", the year padded to 4 digits.
std::string formatIsoDay(core::CalendarDate date);

// The first and the last day shown: a Monday-to-Sunday week, or the six weeks from the Monday
// on or before the 1st of the focus month.
struct CalendarRange {
  core::CalendarDate first;
  core::CalendarDate last;
  bool operator==(const CalendarRange&) const = default;
};
CalendarRange calendarRange(const std::string& mode, core::CalendarDate focus);
// The focus after previous (-1) or next (+1): a week away, or the 1st of the month before or after.
core::CalendarDate steppedCalendarFocus(const std::string& mode, core::CalendarDate focus, int direction);

// The date the calendar stands on; today until something sets it.
extern const StateHolder<std::optional<core::CalendarDate>> chosenCalendarFocusProvider;
extern const Holder<core::CalendarDate> calendarFocusDateProvider;

// The "calendar" parameters of a range and the task views' filters.
Json calendarRequest(const CalendarRange& range, const tasks::TaskFilter& filter, bool onlyMine,
                     const std::string& stateFilter, const std::string& search);
// The answer of "calendar" for the current range and filters, cached under "tasks.calendar"
// while there is no search; the previous answer stays while the next loads. Every answer has a
// number of its own, so one that reads as the last still counts as fresh data.
struct CalendarLoad {
  tasks::MapLoad load;
  std::uint64_t answer = 0;
  bool reloading = false;  // load is the previous answer, the next one is on its way
  bool operator==(const CalendarLoad&) const = default;
};
extern const Holder<CalendarLoad> taskCalendarProvider;

// The tasks by the day they show on, each day open before done then higher priority first, and
// the undated ones that no move has placed on a day.
struct CalendarDays {
  std::map<core::CalendarDate, std::vector<Json>> byDay;
  std::vector<Json> undated;
};
CalendarDays groupCalendarTasks(const Json& answer, const std::map<std::string, core::CalendarDate>& overrides);

// What a month cell shows of its n tasks in the height inside its padding.
inline constexpr double kDayCellHeader = 22;
inline constexpr double kDayChipStep = 21;  // a 19 px chip and a 2 px gap
inline constexpr double kDayOverflowLine = 19;
inline constexpr double kDayCellWideFrom = 110;
struct DayCellFill {
  int shown = 0;
  bool overflowLine = false;
  bool wide = false;
  bool operator==(const DayCellFill&) const = default;
};
DayCellFill dayCellFill(double innerHeight, double width, int taskCount);
// "+5 việc nữa" when wide, else "+5".
std::string dayOverflowText(int hidden, bool wide);

// The fields an "update" sends to put task on day: an undated task becomes due there at 17:00,
// a dated one has its due and start shifted by whole days at the same time of day. None when
// the task already sits on day.
std::optional<Json> movedTaskFields(const Json& task, core::CalendarDate day);

// The day each just-moved task shows on until fresh data arrives. An entry whose update is
// still on its way outlives the answers that arrive meanwhile, so another move's reload never
// puts it back on its old day.
class CalendarDayOverrides {
 public:
  // Shows the task on day; the number names this move.
  int place(const std::string& taskId, core::CalendarDate day);
  // The server took the move: the entry goes with the next answer.
  void settle(const std::string& taskId, int move);
  // The server refused the move: the task goes back, unless a later move of it took over.
  // Whether the entry went.
  bool revert(const std::string& taskId, int move);
  void remove(const std::string& taskId) { entries_.erase(taskId); }
  // A new answer came: settled entries go, unanswered ones stay.
  void answerArrived();
  std::map<std::string, core::CalendarDate> days() const;

 private:
  struct Entry {
    core::CalendarDate day;
    int move = 0;
    bool settled = false;
  };
  std::map<std::string, Entry> entries_;
  int lastMove_ = 0;
};

// "Thứ Hai 18/05" or "Monday 18/05" in the interface language.
std::string weekdayDayMonthText(core::CalendarDate date);
// "Thứ Hai, 18/05/2026" in the interface language.
std::string weekdayDateText(core::CalendarDate date);
// The toolbar's title: "dd/MM – dd/MM/yyyy" for a week, "Tháng 3, 2026" for a month.
std::string calendarTitle(const std::string& mode, core::CalendarDate focus);

}  // namespace qv::planning
