/*
 * Keeps the state the task views share: the task list for the current filters and search, the
 * due-date buckets, the folding of the task tree, the pane widths and the remembered view choices.
 * Widths and choices are layered alike: a value set while running wins over the one loaded from
 * the settings, which wins over the default. The width setters change only the live layer, so a
 * drag can call them repeatedly, and savePaneWidths then stores the result; toggleNav and
 * PersistedChoice::set do both at once.
 */
#include "app/planning/planning_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/planning/planning_calendar.h"
#include "app/planning/planning_project_page.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::memberOf;
using tasks::TaskFilter;

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text ends here, so the second search below is sure to find a character.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An answer from the server or the cache for the request.
void fetchTaskList(Ref& ref, const Json& request, bool useCache, int refresh,
                   std::function<void(tasks::MapLoad)> emit) {
  // Read and not watched, because taskListProvider already watches the client before it calls
  // this.
  auto api = ref.read(session::apiClientProvider);
  store::ChatDatabase* database = ref.read(session::chatDatabaseProvider);
  server::CachedReadOptions options;
  options.scope = refresh;
  options.useCache = useCache;
  server::cachedApiFetch<Json>(
      *database, server::holderReader(ref, taskListProvider), server::apiCacheKey("tasks.list", request),
      [api, request](server::OutcomeCallback done) { api->call(tasks::kTaskModulePath, "list", request, std::move(done)); },
      [](const Json& answer) { return answer.is_object() ? answer : Json::object(); },
      [emit](server::CachedValue<Json> loaded) { emit(tasks::taskLoadOf(std::move(loaded))); },
      options);
}

}  // namespace

Json taskListRequest(const TaskFilter& filter, const std::string& stateFilter, const std::string& search) {
  Json request = Json::object();
  request["view"] = filter.view;
  if (!filter.period.empty()) request["due"] = filter.period;
  if (filter.projectId) request["project_id"] = *filter.projectId;
  // The overdue period overrides the chosen state: with the state filter on another value, the
  // request still asks for "active".
  request["state"] = filter.period == "overdue" ? std::string("active") : stateFilter;
  const std::string query = trimmed(search);
  if (!query.empty()) request["q"] = query;
  if (filter.projectId) request["tree"] = true;
  request["per_page"] = kTaskListPageSize;
  return request;
}

// Returns the previous list at once and emits the new one when it arrives. Without a search the
// request goes out immediately and may use the cache; a search waits for the delay and then asks
// the server directly, past the cache.
const Holder<tasks::MapLoad> taskListProvider{"taskListProvider", [](Ref& ref) {
  const int refresh = ref.watch(tasks::taskRefreshProvider);
  const TaskFilter filter = ref.watch(tasks::taskFilterProvider);
  const std::string state = ref.watch(tasks::taskStateFilterProvider);
  const std::string search = ref.watch(tasks::taskSearchProvider);
  ref.watch(session::apiClientProvider);
  const Json request = taskListRequest(filter, state, search);
  auto emit = ref.emitter<tasks::MapLoad>();
  const bool searching = request.contains("q");
  if (!searching) {
    fetchTaskList(ref, request, true, refresh, emit);
  } else {
    // An overtaken computation cancels its wait, so only the last key's search goes out.
    Scope* scope = &ref.scope();
    const TimerId wait = clock().startTimer(kTaskSearchDelayMs, [scope, request, emit] {
      // The timer holds a bare Scope pointer and reads the client only when it fires, so a
      // disposed scope has to be ruled out before that read.
      if (scope->disposed()) return;
      auto api = scope->read(session::apiClientProvider);
      api->call(tasks::kTaskModulePath, "list", request, [emit](server::Outcome outcome) {
        tasks::MapLoad load;
        if (outcome.ok()) {
          load.value = outcome.value.is_object() ? outcome.value : Json::object();
        } else {
          load.error = server::errorText(*outcome.failure);
        }
        emit(std::move(load));
      });
    });
    ref.onDispose([wait] { clock().cancelTimer(wait); });
  }
  return ref.previous<tasks::MapLoad>().value_or(tasks::MapLoad{});
}};

// The order of the tests decides: done comes before any date, and the server's is_overdue flag
// alone makes a task overdue, so a past due date without it falls under "Hôm nay". On a Wednesday
// the week limit is 8 - 3 = 5, so 2 to 4 days ahead (Friday to Sunday) is "Tuần này" and the next
// Monday, 5 days ahead, is "Sắp tới".
std::string taskDueBucket(const Json& task, std::optional<core::CalendarDate> today) {
  if (tasks::flagOf(task, "is_done")) return "Đã xong";
  const auto due = tasks::parseServerDate(memberOf(task, "due_date"));
  if (!due) return "Chưa có hạn";
  if (tasks::flagOf(task, "is_overdue")) return "Quá hạn";
  const core::CalendarDate now = today.value_or(core::TimeZone::local().today());
  const int days = core::daysBetween(now, due->date);
  if (days < 1) return "Hôm nay";
  if (days == 1) return "Ngày mai";
  if (days < 8 - core::weekdayOf(now)) return "Tuần này";
  return "Sắp tới";
}

const std::vector<std::string>& taskDueBucketOrder() {
  // The same texts that taskDueBucket returns; a bucket reworded in one place has to be reworded
  // in the other, or it no longer matches its position here.
  static const std::vector<std::string> order{"Quá hạn", "Hôm nay", "Ngày mai", "Tuần này",
                                              "Sắp tới", "Chưa có hạn", "Đã xong"};
  return order;
}

std::vector<Json> visibleTreeTasks(const std::vector<Json>& tasks, const std::set<std::string>& collapsed) {
  std::vector<Json> shown;
  for (const Json& task : tasks) {
    const Json& tree = memberOf(task, "tree");
    // Rows at depth 0 stay visible even when their parent_id is in the collapsed set.
    const bool nested = tasks::wholeNumberOf(memberOf(tree, "depth")) > 0;
    if (nested && collapsed.count(jsonTextForm(memberOf(tree, "parent_id")))) continue;
    shown.push_back(task);
  }
  return shown;
}

// The ids are in the text form that visibleTreeTasks looks up, so the result can serve as its
// collapsed set.
std::vector<std::string> parentTaskIds(const std::vector<Json>& tasks) {
  std::vector<std::string> ids;
  for (const Json& task : tasks) {
    if (tasks::wholeNumberOf(memberOf(memberOf(task, "tree"), "kids")) > 0) ids.push_back(jsonTextForm(memberOf(task, "id")));
  }
  return ids;
}

// ---- Pane widths

namespace {

// Empty until a width is changed while running; from then on it hides the stored widths.
const StateHolder<std::optional<TaskPaneWidths>> liveWidthsProvider{"taskPaneWidthsLive", std::nullopt};

const Holder<std::optional<TaskPaneWidths>> storedWidthsProvider{"taskPaneWidthsStored", [](Ref& ref) {
  auto api = ref.watch(session::apiClientProvider);
  auto emit = ref.emitter<std::optional<TaskPaneWidths>>();
  api->loadSetting(kPaneWidthsKey, [emit](server::Outcome outcome) {
    if (!outcome.ok() || !outcome.value.is_string()) return;  // nothing stored or unreadable: the defaults stay
    if (auto widths = decodePaneWidths(outcome.value.get<std::string>())) emit(widths);
  });
  return ref.previous<std::optional<TaskPaneWidths>>().value_or(std::nullopt);
}};

TaskPaneWidths currentWidths(Scope& scope) { return scope.read(taskPaneWidthsProvider); }

}  // namespace

std::optional<TaskPaneWidths> decodePaneWidths(const std::string& text) {
  // With false as the third argument, broken text gives a discarded value and no exception, and
  // the object test then rejects it.
  const Json map = Json::parse(text, nullptr, false);
  if (!map.is_object()) return std::nullopt;
  // A missing key takes its fallback, but a value that is not a number makes the whole text count
  // as unreadable.
  auto member = [&](const char* key, double fallback) -> std::optional<double> {
    const auto it = map.find(key);
    if (it == map.end()) return fallback;
    if (!it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  const auto nav = member("nav", 250), detail = member("detail", 460), lastNav = member("last_nav", 250);
  if (!nav || !detail || !lastNav) return std::nullopt;
  TaskPaneWidths widths;
  // 0 means the pane is hidden and must not be clamped, or it would come back at 190. {"nav": 0,
  // "detail": 900} decodes to nav 0, detail 820 and last_nav 250.
  widths.nav = *nav > 0 ? std::clamp(*nav, 190.0, 420.0) : 0;
  widths.detail = std::clamp(*detail, 380.0, 820.0);
  widths.lastNav = std::clamp(*lastNav, 190.0, 420.0);
  return widths;
}

std::string encodePaneWidths(const TaskPaneWidths& widths) {
  return Json{{"nav", widths.nav}, {"detail", widths.detail}, {"last_nav", widths.lastNav}}.dump();
}

const Holder<TaskPaneWidths> taskPaneWidthsProvider{"taskPaneWidthsProvider", [](Ref& ref) {
  // Checked first, so stored widths that arrive late do not undo a drag. The setters start from
  // this combined value, so the first change also carries the other stored widths into the live
  // layer.
  if (auto live = ref.watch(liveWidthsProvider)) return *live;
  return ref.watch(storedWidthsProvider).value_or(TaskPaneWidths{});
}};

// From 114 up the pane stays open at 190 or more, so 150 gives 190; below that it closes. Dragging
// from 300 down to closed sets lastNav to 190 on the way, so passing the 300 from the start of the
// drag lets toggleNav reopen the pane at 300.
void setNavWidth(Scope& scope, double v, std::optional<double> lastNavAtStart) {
  TaskPaneWidths widths = currentWidths(scope);
  if (v >= 114) {
    widths.nav = widths.lastNav = std::clamp(v, 190.0, 420.0);
  } else {
    widths.nav = 0;
    if (lastNavAtStart) widths.lastNav = *lastNavAtStart;
  }
  scope.set(liveWidthsProvider, widths);
}

void setDetailWidth(Scope& scope, double v) {
  TaskPaneWidths widths = currentWidths(scope);
  widths.detail = std::clamp(v, 380.0, 820.0);
  scope.set(liveWidthsProvider, widths);
}

void toggleNav(Scope& scope) {
  TaskPaneWidths widths = currentWidths(scope);
  widths.nav = widths.nav > 0 ? 0 : widths.lastNav;
  // Set before saving, because savePaneWidths reads the widths back from the scope.
  scope.set(liveWidthsProvider, widths);
  savePaneWidths(scope);
}

void savePaneWidths(Scope& scope) {
  auto api = scope.read(session::apiClientProvider);
  api->saveSetting(kPaneWidthsKey, encodePaneWidths(currentWidths(scope)));
}

// ---- Persisted choices

PersistedChoice::PersistedChoice(std::string name, std::string key, std::string defaultValue,
                                 std::set<std::string> allowed)
    : key_(std::move(key)),
      default_(std::move(defaultValue)),
      allowed_(std::move(allowed)),
      chosen_(name + ".chosen", std::nullopt),
      stored_(name + ".stored",
              [this](Ref& ref) {
                // The loader and its callback use this, so a PersistedChoice has to outlive the
                // scopes that read it; the ones below are namespace constants.
                auto api = ref.watch(session::apiClientProvider);
                auto emit = ref.emitter<std::optional<std::string>>();
                api->loadSetting(key_, [this, emit](server::Outcome outcome) {
                  if (!outcome.ok() || !outcome.value.is_string()) return;
                  const std::string stored = outcome.value.get<std::string>();
                  // A stored value outside the allowed set is ignored, and the default stays in
                  // force.
                  if (allowed_.count(stored)) emit(stored);
                });
                return ref.previous<std::optional<std::string>>().value_or(std::nullopt);
              }),
      value_(std::move(name), [this](Ref& ref) {
        // A choice made while running wins, so a stored value that loads later does not switch the
        // view back.
        if (auto chosen = ref.watch(chosen_)) return *chosen;
        return ref.watch(stored_).value_or(default_);
      }) {}

void PersistedChoice::set(Scope& scope, const std::string& value) const {
  // An unknown value changes nothing and is not saved. An allowed one shows at once, without
  // waiting for the save to be answered.
  if (!allowed_.count(value)) return;
  scope.set(chosen_, std::optional<std::string>(value));
  scope.read(session::apiClientProvider)->saveSetting(key_, value);
}

// The default is not checked against the allowed values; one left out of the set could not be
// chosen again through set().
const PersistedChoice myTasksViewChoice{"myTasksViewProvider", "tasks.my_view", "list", {"list", "calendar"}};
const PersistedChoice projectViewChoice{"projectViewProvider", "tasks.project_view", "board",
                                        {"board", "list", "timeline", "calendar"}};
const PersistedChoice calendarModeChoice{"calendarModeProvider", "tasks.calendar_mode", "month", {"month", "week"}};

std::string personalViewTitle(const TaskFilter& filter) {
  // A period gives the title only in the "assigned" view; "created" with the period "today" is
  // still "Tôi đã tạo".
  if (filter.view == "assigned" && filter.period == "today") return "Hôm nay";
  if (filter.view == "assigned" && filter.period == "overdue") return "Quá hạn";
  if (filter.view == "assigned" && filter.period == "week") return "Tuần này";
  if (filter.view == "created") return "Tôi đã tạo";
  if (filter.view == "following") return "Đang theo dõi";
  return "Được giao cho tôi";
}

std::vector<HolderOverride> planningAccountLocals() {
  // Lists the holders that are set directly. Values computed from them, such as
  // taskPaneWidthsProvider and calendarFocusDateProvider, are not in the list.
  return {keepLocal(liveWidthsProvider), keepLocal(myTasksViewChoice.chosen()), keepLocal(projectViewChoice.chosen()),
          keepLocal(calendarModeChoice.chosen()), keepLocal(onlyMyTasksProvider),
          keepLocal(chosenCalendarFocusProvider)};
}

}  // namespace qv::planning
