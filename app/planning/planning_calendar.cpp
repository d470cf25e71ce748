/*
 * Works out which days the task calendar shows, reads the tasks for them, groups them by day, and
 * computes cell capacity, titles and the fields of a move. taskCalendarProvider builds its request
 * from the mode, the focus date and the filters, so a change in one of them starts a new read
 * while the previous answer stays up. A move passes through CalendarDayOverrides: place first,
 * then settle or revert with the number place gave, then answerArrived. Its days() has the form
 * groupCalendarTasks takes, which puts moved tasks on their new day before the server's answer
 * does.
 */
#include "app/planning/planning_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/core/core_date_symbols.h"
#include "app/core/core_language.h"
#include "app/core/core_text_trim.h"
#include "app/planning/planning_project_page.h"
#include "app/planning/planning_state.h"
#include "app/server/server_api_client.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using core::CalendarDate;
using tasks::memberOf;

namespace {

// Weekdays count from 1 for Monday to 7 for Sunday, so a Wednesday goes back 1 - 3 = -2 days and a
// Monday stays where it is.
CalendarDate mondayOf(CalendarDate day) { return core::addDays(day, 1 - core::weekdayOf(day)); }

// The day a task of the answer shows on: its override, else its due day, else its start day.
std::optional<CalendarDate> shownDay(const Json& task, const std::map<std::string, CalendarDate>& overrides) {
  // The override comes first because the answer on screen may still carry the day from before the
  // move.
  const auto it = overrides.find(jsonTextForm(memberOf(task, "id")));
  if (it != overrides.end()) return it->second;
  return tasks::taskAnchorDate(task);
}

// A priority that is missing or not a number sorts as 2.
double priorityOf(const Json& task) {
  const Json& priority = memberOf(task, "priority");
  return priority.is_number() ? priority.get<double>() : 2;
}

const core::DateSymbols& symbols() { return core::dateSymbolsFor(core::currentLanguageCode()); }

// Month names are lower case in Vietnamese ("tháng 3"); a title starts with a capital.
std::string withCapital(std::string text) {
  // Only a plain a to z is raised. A name that starts with a multi-byte letter stays as it is,
  // since changing one byte of it would break the UTF-8.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::string formatIsoDay(CalendarDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// A mode other than "week" counts as a month. A focus of 18 March 2026 gives 23 February to 5
// April: the 1st is a Sunday, its Monday is six days earlier, and 41 days on make 42 in all, so
// the grid has six rows in every month.
CalendarRange calendarRange(const std::string& mode, CalendarDate focus) {
  if (mode == "week") {
    const CalendarDate first = mondayOf(focus);
    return {first, core::addDays(first, 6)};
  }
  const CalendarDate first = mondayOf(core::firstOfMonth(focus));
  return {first, core::addDays(first, 41)};
}

// Going to the 1st avoids days that a shorter month lacks: one step on from 31 January is 1
// February.
CalendarDate steppedCalendarFocus(const std::string& mode, CalendarDate focus, int direction) {
  if (mode == "week") return core::addDays(focus, 7 * direction);
  return core::firstOfMonthShifted(focus, direction);
}

const StateHolder<std::optional<CalendarDate>> chosenCalendarFocusProvider{"calendarFocusDateChosen", std::nullopt};

const Holder<CalendarDate> calendarFocusDateProvider{"calendarFocusDateProvider", [](Ref& ref) {
  if (auto chosen = ref.watch(chosenCalendarFocusProvider)) return *chosen;
  return core::TimeZone::local().today();
}};

Json calendarRequest(const CalendarRange& range, const tasks::TaskFilter& filter, bool onlyMine,
                     const std::string& stateFilter, const std::string& search) {
  Json request = Json::object();
  request["start"] = formatIsoDay(range.first);
  request["end"] = formatIsoDay(range.last);
  // Inside a project the id takes the place of the view name, and only there does the only-mine
  // choice count.
  if (!filter.projectId) {
    request["view"] = filter.view;
  } else {
    request["project_id"] = *filter.projectId;
    if (onlyMine) request["mine"] = true;
  }
  request["state"] = stateFilter;
  const std::string query = core::trimmedText(search);
  if (!query.empty()) request["q"] = query;
  return request;
}

const Holder<CalendarLoad> taskCalendarProvider{"taskCalendarProvider", [](Ref& ref) {
  const int refresh = ref.watch(tasks::taskRefreshProvider);
  const tasks::TaskFilter filter = ref.watch(tasks::taskFilterProvider);
  const std::string mode = ref.watch(calendarModeChoice.holder());
  const CalendarDate focus = ref.watch(calendarFocusDateProvider);
  const std::string search = ref.watch(tasks::taskSearchProvider);
  const std::string state = ref.watch(tasks::taskStateFilterProvider);
  const bool onlyMine = ref.watch(onlyMyTasksProvider);
  // Watched for its changes alone: a new client recomputes the provider, and the reads below then
  // pick that client up.
  ref.watch(session::apiClientProvider);
  const Json request = calendarRequest(calendarRange(mode, focus), filter, onlyMine, state, search);
  auto emit = ref.emitter<CalendarLoad>();
  auto api = ref.read(session::apiClientProvider);
  store::ChatDatabase* database = ref.read(session::chatDatabaseProvider);
  server::CachedReaderPtr reader = server::holderReader(ref, taskCalendarProvider);
  const bool searching = request.contains("q");
  // Captures by value, because for a search the timer runs this after the locals here are gone.
  auto fetch = [api, database, reader, request, refresh, searching, emit] {
    server::CachedReadOptions options;
    options.scope = refresh;
    options.useCache = !searching;
    server::cachedApiFetch<Json>(
        *database, reader, server::apiCacheKey("tasks.calendar", request),
        [api, request](server::OutcomeCallback done) {
          api->call(tasks::kTaskModulePath, "calendar", request, std::move(done));
        },
        [](const Json& answer) { return answer.is_object() ? answer : Json::object(); },
        [emit](server::CachedValue<Json> loaded) {
          // Counts from 1, so 0 marks a load that no answer has filled yet. The emitted value
          // leaves reloading false, which ends the state set at the bottom of this provider.
          static std::uint64_t answers = 0;
          emit(CalendarLoad{tasks::taskLoadOf(std::move(loaded)), ++answers});
        },
        options);
  };
  if (!searching) {
    fetch();
  } else {
    // An overtaken computation cancels its wait, so only the last key's search goes out.
    const TimerId wait = clock().startTimer(kTaskSearchDelayMs, fetch);
    ref.onDispose([wait] { clock().cancelTimer(wait); });
  }
  CalendarLoad shown = ref.previous<CalendarLoad>().value_or(CalendarLoad{});
  // The first read shows as loading, not as reloading; the flag is set only when the kept load is
  // no longer loading itself.
  shown.reloading = !shown.load.loading();
  return shown;
}};

CalendarDays groupCalendarTasks(const Json& answer, const std::map<std::string, CalendarDate>& overrides) {
  CalendarDays days;
  std::vector<Json> candidates = tasks::mapListAt(answer, "tasks");
  // An unscheduled task that a move has just placed joins the dated ones; without this it would
  // stay in the undated list until the next answer.
  for (Json& task : tasks::mapListAt(answer, "unscheduled")) {
    if (overrides.count(jsonTextForm(memberOf(task, "id")))) {
      candidates.push_back(std::move(task));
    } else {
      days.undated.push_back(std::move(task));
    }
  }
  for (Json& task : candidates) {
    // The day is worked out before the task is moved from, as the lookup still needs its id and
    // dates.
    if (auto day = shownDay(task, overrides)) days.byDay[*day].push_back(std::move(task));
  }
  for (auto& [day, list] : days.byDay) {
    // A stable sort, so tasks equal in both respects keep the order they came in. An open task of
    // priority 1 still comes before a done one of priority 3.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      const bool doneA = tasks::flagOf(a, "is_done"), doneB = tasks::flagOf(b, "is_done");
      if (doneA != doneB) return !doneA;
      return priorityOf(a) > priorityOf(b);
    });
  }
  return days;
}

// An inner height of 100 leaves 78 under the header. Three tasks need 63 and all show. Five need
// 105, so room is first set aside for the overflow line: (78 - 19) / 21 is 2.8, two chips show,
// and the 36 left hold the line for the other three.
DayCellFill dayCellFill(double innerHeight, double width, int taskCount) {
  DayCellFill fill;
  fill.wide = width >= kDayCellWideFrom;
  const double available = innerHeight - kDayCellHeader;
  if (available >= taskCount * kDayChipStep) {
    fill.shown = taskCount;
    return fill;
  }
  // In a very low cell the quotient is negative, and the clamp makes it 0. At height 30 only 8 are
  // left, so neither a chip nor the overflow line is shown.
  fill.shown = std::clamp(static_cast<int>(std::floor((available - kDayOverflowLine) / kDayChipStep)), 0, taskCount);
  fill.overflowLine = fill.shown < taskCount && available - fill.shown * kDayChipStep >= kDayOverflowLine;
  return fill;
}

std::string dayOverflowText(int hidden, bool wide) {
  // Shown as it is in every language, like the weekday captions.
  return "+" + std::to_string(hidden) + (wide ? " việc nữa" : "");
}

std::optional<Json> movedTaskFields(const Json& task, CalendarDate day) {
  const auto anchor = tasks::taskAnchorDate(task);
  // A task without an anchor never equals a day, so it passes on to the 17:00 case.
  if (anchor == day) return std::nullopt;
  Json fields = Json::object();
  if (!anchor) {
    fields["due_date"] = tasks::formatLocalMinute({day, {17, 0}});
    return fields;
  }
  // Due and start move by the same number of days, which keeps the task's length. Due 20 May 09:30
  // with start 18 May 08:00, dropped on 22 May, becomes 22 May 09:30 and 20 May 08:00. A date the
  // task lacks stays out of the fields.
  const int shift = core::daysBetween(*anchor, day);
  for (const char* key : {"due_date", "start_date"}) {
    if (auto at = tasks::parseServerDate(memberOf(task, key))) {
      at->date = core::addDays(at->date, shift);
      fields[key] = tasks::formatLocalMinute(*at);
    }
  }
  return fields;
}

// A second move of the same task replaces the entry under a new number. A late settle or revert of
// move 1 then finds move 2 and changes nothing.
int CalendarDayOverrides::place(const std::string& taskId, CalendarDate day) {
  entries_[taskId] = Entry{day, ++lastMove_, false};
  return lastMove_;
}

void CalendarDayOverrides::settle(const std::string& taskId, int move) {
  const auto it = entries_.find(taskId);
  // Only marked, not erased: the answer on screen still has the old day, and the task would jump
  // back until the next one arrives.
  if (it != entries_.end() && it->second.move == move) it->second.settled = true;
}

bool CalendarDayOverrides::revert(const std::string& taskId, int move) {
  const auto it = entries_.find(taskId);
  if (it == entries_.end() || it->second.move != move) return false;
  entries_.erase(it);
  return true;
}

void CalendarDayOverrides::answerArrived() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.settled; });
}

std::map<std::string, CalendarDate> CalendarDayOverrides::days() const {
  std::map<std::string, CalendarDate> days;
  for (const auto& [id, entry] : entries_) days[id] = entry.day;
  return days;
}

std::string weekdayDayMonthText(CalendarDate date) {
  return symbols().weekdays[static_cast<std::size_t>(core::weekdayOf(date) - 1)] + " " + core::dayMonthText(date);
}

std::string weekdayDateText(CalendarDate date) {
  return symbols().weekdays[static_cast<std::size_t>(core::weekdayOf(date) - 1)] + ", " + core::dateText(date);
}

std::string calendarTitle(const std::string& mode, CalendarDate focus) {
  const CalendarRange range = calendarRange(mode, focus);
  if (mode == "week") return core::dayMonthText(range.first) + " – " + core::dateText(range.last);
  // Named after the focus month and not the range, whose first day often lies in the month before.
  return withCapital(symbols().months[static_cast<std::size_t>(focus.month - 1)] + ", " + std::to_string(focus.year));
}

}  // namespace qv::planning
