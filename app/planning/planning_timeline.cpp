/*
 * Turns the server's "timeline" answer into rows, a day axis and drag results; apart from the
 * provider at the top, these are plain functions over calendar dates. buildTimelineRows comes
 * first, because timelineDays takes the axis from the rows' dates and the scroll offsets are then
 * worked out on that axis. A drag runs the other way: timelineShiftFor makes whole days of pixels,
 * shiftedSpan applies them to a row, and timelineScheduleBody writes the outcome for the server. A
 * row's end is exclusive all along, and becomes an inclusive last day only in that body.
 */
#include "app/planning/planning_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/core/core_desktop_words.h"
#include "app/core/core_translate.h"
#include "app/planning/planning_calendar.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using core::CalendarDate;
using tasks::memberOf;

namespace {

std::string idOf(const Json& task) { return jsonTextForm(memberOf(task, "id")); }

CalendarDate dayOr(const Json& value, CalendarDate fallback) {
  const auto read = tasks::parseServerDate(value);
  return read ? read->date : fallback;
}


// With Monday as 1 and Sunday as 7, a Monday moves 0 days and a Sunday 1 - 7 = -6.
CalendarDate mondayOnOrBefore(CalendarDate d) { return core::addDays(d, 1 - core::weekdayOf(d)); }

}  // namespace

const HolderFamily<TimelineLoad> projectTimelineProvider{
    "projectTimelineProvider",
    [](Ref& ref, const std::string& id) {
      // Watching the counter runs this loader again after each bump; the same number goes on as
      // the scope of the cached read.
      const int refresh = ref.watch(tasks::taskRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<TimelineLoad>();
      server::CachedReadOptions options;
      options.scope = refresh;
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, projectTimelineProvider(id)), "tasks.timeline|" + id,
          [api, id](server::OutcomeCallback done) {
            api->call(tasks::kTaskModulePath, "timeline", Json{{"project_id", id}}, std::move(done));
          },
          [](const Json& answer) { return answer.is_object() ? answer : Json::object(); },
          [emit](server::CachedValue<Json> loaded) {
            // One counter serves all projects, so the numbers within one project may have gaps. It
            // is raised before use, which keeps 0 free for "nothing arrived".
            static std::uint64_t answers = 0;  // interface thread only
            TimelineLoad load;
            load.answer = ++answers;
            if (loaded.ok()) load.value = std::make_shared<const Json>(std::move(*loaded.value));
            else load.error = server::errorText(*loaded.failure);
            emit(std::move(load));
          },
          options);
      // A reload keeps the previous answer on screen.
      return ref.previous<TimelineLoad>().value_or(TimelineLoad{});
    },
    WhenUnheard::stop};

double timelineDayWidth(const std::string& scale) {
  if (scale == "week") return 15.0;
  if (scale == "month") return 4.6;
  return 34.0;
}

std::vector<TimelineRow> buildTimelineRows(std::vector<Json> tasks, const TimelineRowsInput& input) {
  std::set<std::string> ids;
  for (const Json& task : tasks) ids.insert(idOf(task));
  std::vector<std::size_t> top;
  std::map<std::string, std::vector<std::size_t>> children;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const Json& parentValue = memberOf(tasks[i], "parent");
    // A null parent counts as "0", the top level. Ids and parents are both compared in their text
    // form.
    const std::string parent = parentValue.is_null() ? "0" : jsonTextForm(parentValue);
    // A task that names itself as parent would never be reached from the top: it is a top one.
    if (parent == "0" || !ids.count(parent) || parent == idOf(tasks[i])) {
      top.push_back(i);
    } else {
      children[parent].push_back(i);
    }
  }
  const bool filterActive = !input.query.empty() || input.myUserId.has_value();
  // When both filters are set a task must pass both. A task without assigned users never matches a
  // person.
  auto matches = [&](const Json& task) {
    if (!input.query.empty()) {
      const Json& uid = memberOf(task, "uid");
      const std::string text = jsonTextForm(memberOf(task, "text")) + " " + (uid.is_null() ? "" : jsonTextForm(uid));
      if (!core::matchesAllWords(text, input.query)) return false;
    }
    if (!input.myUserId) return true;
    for (const Json& person : tasks::mapListAt(task, "assigned_users")) {
      if (jsonTextForm(memberOf(person, "id")) == *input.myUserId) return true;
    }
    return false;
  };
  // Each task is visited once from its parent; the set guards against a cycle in the parents.
  std::vector<char> kept(tasks.size(), 0);
  std::set<std::size_t> seen;
  // Decides from the leaves upwards: a task is kept when it matches itself or when a task below it
  // is kept.
  std::function<bool(std::size_t)> visit = [&](std::size_t i) {
    if (!seen.insert(i).second) return false;
    bool keep = matches(tasks[i]);
    const auto found = children.find(idOf(tasks[i]));
    if (found != children.end()) {
      // visit(child) must stay left of the ||. The other way round, a parent that already matches
      // would skip its children, their kept entries would stay 0 and matching subtasks would
      // vanish from the rows.
      for (std::size_t child : found->second) keep = visit(child) || keep;
    }
    kept[i] = keep;
    return keep;
  };
  if (filterActive) {
    for (std::size_t i : top) visit(i);
  }
  std::vector<TimelineRow> rows;
  std::set<std::size_t> emitted;
  std::function<void(std::size_t, int)> emit = [&](std::size_t i, int depth) {
    if (filterActive && !kept[i]) return;
    // Tasks that share an id also share one list of children. The first one reached takes them;
    // without this check the second would emit tasks whose JSON has already been moved out.
    if (!emitted.insert(i).second) return;
    // Whatever is needed from the task is read before the move below, after which tasks[i] no
    // longer holds its data.
    const std::string id = idOf(tasks[i]);
    TimelineRow row{Json(), depth, dayOr(memberOf(tasks[i], "start_date"), input.today),
                    dayOr(memberOf(tasks[i], "end_date"), input.today)};
    // An override replaces both dates, so a bar stays where it was dropped even while the answer
    // still carries the old ones.
    if (const auto over = input.overrides.find(id); over != input.overrides.end()) {
      row.first = over->second.first;
      row.end = over->second.end;
    }
    const bool folded = !filterActive && input.collapsed.count(id);
    const auto found = children.find(id);
    // Each task is emitted once, so it can be moved into its row.
    row.task = std::move(tasks[i]);
    rows.push_back(std::move(row));
    // The row itself is already in, so folding hides only what lies below it.
    if (folded || found == children.end()) return;
    for (std::size_t child : found->second) emit(child, depth + 1);
  };
  for (std::size_t i : top) emit(i, 0);
  return rows;
}

std::string timelineSummary(std::size_t rows, std::size_t total) {
  if (rows == total) return std::to_string(rows) + " công việc · kéo thanh để dời lịch, kéo mép để đổi ngày";
  return core::translateText("{length}/{total} công việc",
                             {{"length", std::to_string(rows)}, {"total", std::to_string(total)}});
}

double TimelineDays::xOf(CalendarDate date) const { return core::daysBetween(origin, date) * dayWidth; }

TimelineDays timelineDays(const std::vector<TimelineRow>& rows, const std::string& scale, CalendarDate today) {
  // Both bounds start at today, so today is on the axis even with no rows or with all of them in
  // the past or future.
  CalendarDate minStart = today, maxEnd = today;
  for (const TimelineRow& row : rows) {
    minStart = std::min(minStart, row.first);
    maxEnd = std::max(maxEnd, row.end);
  }
  const bool byMonth = scale == "month";
  TimelineDays days;
  days.dayWidth = timelineDayWidth(scale);
  const CalendarDate before = core::addDays(minStart, byMonth ? -30 : -7);
  // By month, an earliest day of 15 March goes back 30 days into mid February and then to 1
  // February. Otherwise Wednesday the 10th goes back to the 3rd and then to Monday the 1st.
  days.origin = byMonth ? core::firstOfMonth(before) : mondayOnOrBefore(before);
  days.dayCount = core::daysBetween(days.origin, core::addDays(maxEnd, byMonth ? 60 : 21));
  return days;
}

double timelineFirstOffset(const TimelineDays& days, CalendarDate today, double maxOffset) {
  // std::clamp needs its lower bound not above its upper one, hence the max for a negative
  // maxOffset.
  return std::clamp(days.xOf(today) - 160, 0.0, std::max(0.0, maxOffset));
}

std::string timelineOpeningScale(double bodyWidth) {
  // Two weeks of days take 14 x 34 = 476 px: a width of 475 opens in weeks, 476 in days.
  return bodyWidth < 14 * timelineDayWidth("day") ? "week" : "day";
}

double timelineSnappedOffset(double offset, double dayWidth, double maxOffset) {
  const double max = std::max(0.0, maxOffset);
  if (dayWidth <= 0) return std::clamp(offset, 0.0, max);
  double snapped = std::round(offset / dayWidth) * dayWidth;
  // The nearest column can lie past the end. With columns of 34 px and a maximum of 100, offset 95
  // rounds to 102, so the last whole column that fits, 68, is taken.
  if (snapped > max) snapped = std::floor(max / dayWidth) * dayWidth;
  return std::clamp(snapped, 0.0, max);
}

double timelineOpeningOffset(const TimelineDays& days, const std::vector<TimelineRow>& rows, CalendarDate today,
                             double viewWidth, double maxOffset) {
  // A view 400 px wide gives an inset of 100; from 640 px on it stays at 160.
  const double inset = std::min(160.0, viewWidth / 4);
  const double atToday =
      timelineSnappedOffset(std::clamp(days.xOf(today) - inset, 0.0, std::max(0.0, maxOffset)), days.dayWidth, maxOffset);
  std::optional<CalendarDate> firstBar;
  for (const TimelineRow& row : rows) {
    // A bar counts as at least 6 px wide here, which matters in the month scale, where one day is
    // only 4.6 px.
    const double left = days.xOf(row.first), right = std::max(days.xOf(row.end), left + 6);
    // One bar in view settles it. firstBar is used only after the whole loop found none, so by
    // then it is the earliest of all rows.
    if (right > atToday && left < atToday + viewWidth) return atToday;
    if (!firstBar || row.first < *firstBar) firstBar = row.first;
  }
  if (!firstBar) return atToday;
  return timelineSnappedOffset(days.xOf(*firstBar) - days.dayWidth, days.dayWidth, maxOffset);
}

int timelineSnapDays(double distance, double dayWidth) {
  if (dayWidth <= 0) return 0;
  // With 34 px days, 50 px gives 1 day, 51 px (1.5) gives 2 and -51 px gives -2.
  return static_cast<int>(std::round(distance / dayWidth));
}

TimelineShift timelineShiftFor(TimelineDragPart part, double distance, double dayWidth) {
  const int days = timelineSnapDays(distance, dayWidth);
  return {part == TimelineDragPart::end ? 0 : days, part == TimelineDragPart::start ? 0 : days};
}

TimelineSpan shiftedSpan(const TimelineRow& row, TimelineShift shift) {
  TimelineSpan span{core::addDays(row.first, shift.start), core::addDays(row.end, shift.end)};
  // The first day wins when the ends meet or cross. For a bar from the 10th to end day 12, a start
  // shift of 5 gives 15 to 16, and an end shift of -4 gives 10 to 11.
  if (!(span.first < span.end)) span.end = core::addDays(span.first, 1);
  return span;
}

bool timelineRowOverdue(const Json& task, const TimelineSpan& shown, CalendarDate today) {
  if (tasks::flagOf(task, "is_done") || tasks::flagOf(task, "unscheduled") || tasks::flagOf(task, "is_phase")) {
    return false;
  }
  if (tasks::numberOf(memberOf(task, "progress")).value_or(0) >= 1) return false;
  // The end day is exclusive: the last day lies before today when the end is not after today.
  return !(today < shown.end);
}

Json timelineScheduleBody(const std::string& taskId, const TimelineSpan& span) {
  // A span from the 10th to end day 12 is sent with the 11th as due_date.
  return Json{{"task_id", taskId}, {"start_date", formatIsoDay(span.first)}, {"due_date", formatIsoDay(core::addDays(span.end, -1))}};
}

int timelinePercent(const Json& task) {
  // Missing progress counts as 0, and values outside 0 .. 1 are cut, so 1.3 shows as 100.
  const double progress = std::clamp(tasks::numberOf(memberOf(task, "progress")).value_or(0), 0.0, 1.0);
  return static_cast<int>(std::round(progress * 100));
}

}  // namespace qv::planning
