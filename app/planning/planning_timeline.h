// The project timeline's data without widgets: the "timeline" read, the rows in parent/child
// order with filtering and folded phases, the day axis of a scale, and the rules of dragging a
// bar (snapping, the dates shown and sent). Days are calendar dates throughout, never n x 24
// hours, so a daylight-saving change never moves a bar.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// A load of the "timeline" answer, shared rather than copied (a project may hold thousands of
// tasks). Every answer that arrives has a number of its own, so the screen sees each one, also
// one equal to the last.
struct TimelineLoad {
  std::shared_ptr<const Json> value;  // none while loading or after a failure
  std::optional<std::string> error;
  std::uint64_t answer = 0;  // 0 while nothing arrived
  bool operator==(const TimelineLoad&) const = default;
};
// By project id: the "timeline" answer under "tasks.timeline|<id>"; follows the refresh counter.
extern const HolderFamily<TimelineLoad> projectTimelineProvider;

inline constexpr int kTimelineRowHeight = 34;
inline constexpr int kTimelineHeaderHeight = 46;

// Px per day of "day", "week" and "month" (anything else counts as "day").
double timelineDayWidth(const std::string& scale);

// A bar's first day and end day (the day after its last day).
struct TimelineSpan {
  core::CalendarDate first;
  core::CalendarDate end;
  bool operator==(const TimelineSpan&) const = default;
};
// New dates of bars whose rescheduling was sent, by task id (text).
using ScheduleOverrides = std::map<std::string, TimelineSpan>;

// One visible row: the task as the server sent it, its depth in the tree and its dates.
struct TimelineRow {
  Json task;
  int depth = 0;
  core::CalendarDate first;
  core::CalendarDate end;
};

struct TimelineRowsInput {
  std::optional<std::string> myUserId;  // only the tasks assigned to this person, with their ancestors
  std::string query;                    // matched against the title and the task code
  std::set<std::string> collapsed;      // phases whose subtasks are hidden (ignored while filtering)
  ScheduleOverrides overrides;
  core::CalendarDate today;
};
// The rows of the answer's tasks, depth first in list order. A task whose parent is "0" or not
// in the list is a top-level one. While filtering, a match keeps its whole chain of ancestors.
// A missing or unreadable date counts as today.
// Takes the tasks by value, so a caller that moves them in pays no copy.
std::vector<TimelineRow> buildTimelineRows(std::vector<Json> tasks, const TimelineRowsInput& input);

// The summary line: the count with the hint when nothing is hidden, else "{length}/{total} công
// việc" (translated).
std::string timelineSummary(std::size_t rows, std::size_t total);

// The day axis of a scale over rows and today: a month scale starts on the 1st of the month 30
// days before the earliest day, the others on the Monday on or before 7 days before it; it ends
// 60 (month) or 21 days after the latest end day.
struct TimelineDays {
  core::CalendarDate origin;
  int dayCount = 0;
  double dayWidth = 34;
  double width() const { return dayCount * dayWidth; }
  // The left edge of date's column.
  double xOf(core::CalendarDate date) const;
};
TimelineDays timelineDays(const std::vector<TimelineRow>& rows, const std::string& scale, core::CalendarDate today);

// Where the body first scrolls to: today 160 px from the left edge, within 0 .. maxOffset.
double timelineFirstOffset(const TimelineDays& days, core::CalendarDate today, double maxOffset);

// The scale a timeline opens at: weeks when a body width px wide would show fewer than two
// weeks of days, so the bars have room; days otherwise.
std::string timelineOpeningScale(double bodyWidth);

// An offset moved to the nearest whole column, within 0 .. maxOffset, so the first column in view
// is never cut.
double timelineSnappedOffset(double offset, double dayWidth, double maxOffset);

// Where the body scrolls when the chart opens: today a quarter of the view (at most 160 px) from
// the left edge, on a whole column; when no bar reaches into that view, the first bar one column
// from the left edge instead.
double timelineOpeningOffset(const TimelineDays& days, const std::vector<TimelineRow>& rows, core::CalendarDate today,
                             double viewWidth, double maxOffset);

// Whole days of a drag of distance px, halves away from zero.
int timelineSnapDays(double distance, double dayWidth);

// What a drag changes: the body moves both ends, a handle only its own.
enum class TimelineDragPart { body, start, end };
struct TimelineShift {
  int start = 0;
  int end = 0;
  bool operator==(const TimelineShift&) const = default;
};
TimelineShift timelineShiftFor(TimelineDragPart part, double distance, double dayWidth);

// The dates a row shows under a shift: a bar is at least one day long.
TimelineSpan shiftedSpan(const TimelineRow& row, TimelineShift shift);

// Not done, scheduled, no phase, below 100 % and its last day before today.
bool timelineRowOverdue(const Json& task, const TimelineSpan& shown, core::CalendarDate today);

// The "schedule" body for new dates: the first day and the last day (end day - 1).
Json timelineScheduleBody(const std::string& taskId, const TimelineSpan& span);

// Round half away from zero of progress (0 .. 1) x 100.
int timelinePercent(const Json& task);

}  // namespace qv::planning
