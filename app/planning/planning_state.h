// The tasks workspace's state without widgets: the task list's read, the due groups, the pane
// widths and the view choices the workspace remembers per account.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// A search waits this long after the last key before it goes out.
inline constexpr std::int64_t kTaskSearchDelayMs = 300;
inline constexpr int kTaskListPageSize = 100;

// The "list" request of the current filter, state filter and search text.
Json taskListRequest(const tasks::TaskFilter& filter, const std::string& stateFilter, const std::string& search);

// The answer of "list" for the current request; the previous answer stays while the next loads.
extern const Holder<tasks::MapLoad> taskListProvider;

// The group a task falls in, untranslated: "Đã xong", "Chưa có hạn", "Quá hạn", "Hôm nay",
// "Ngày mai", "Tuần này" or "Sắp tới" (today: the local date unless given).
std::string taskDueBucket(const Json& task, std::optional<core::CalendarDate> today = std::nullopt);
// The groups in the order they are shown.
const std::vector<std::string>& taskDueBucketOrder();

// The tree rows left after folding: a subtask goes when its own parent is folded.
std::vector<Json> visibleTreeTasks(const std::vector<Json>& tasks, const std::set<std::string>& collapsed);
// The ids of the tasks that have subtasks, in order.
std::vector<std::string> parentTaskIds(const std::vector<Json>& tasks);

// ---- Pane widths, stored under "tasks.pane_widths" as {"nav", "detail", "last_nav"}.
inline constexpr const char* kPaneWidthsKey = "tasks.pane_widths";
struct TaskPaneWidths {
  double nav = 250;  // 0: the tasks column is collapsed
  double detail = 460;
  double lastNav = 250;
  bool operator==(const TaskPaneWidths&) const = default;
};
// The stored text read back; none when it is not a JSON object of numbers.
std::optional<TaskPaneWidths> decodePaneWidths(const std::string& text);
std::string encodePaneWidths(const TaskPaneWidths& widths);

extern const Holder<TaskPaneWidths> taskPaneWidthsProvider;
// A drag of the tasks column to v: below 114 px it collapses and keeps the last width; a drag
// that collapses it keeps the width it had when the drag began (lastNavAtStart), not the
// narrower ones it passed on the way.
void setNavWidth(Scope& scope, double v, std::optional<double> lastNavAtStart = std::nullopt);
void setDetailWidth(Scope& scope, double v);
// Collapses an open column or reopens a collapsed one, and stores the widths.
void toggleNav(Scope& scope);
void savePaneWidths(Scope& scope);

// ---- A text choice kept in the account's settings, limited to its allowed values.
class PersistedChoice {
 public:
  PersistedChoice(std::string name, std::string key, std::string defaultValue, std::set<std::string> allowed);
  const Holder<std::string>& holder() const { return value_; }
  // A value outside the allowed ones is ignored; the write is not waited for.
  void set(Scope& scope, const std::string& value) const;
  const StateHolder<std::optional<std::string>>& chosen() const { return chosen_; }

 private:
  std::string key_;
  std::string default_;
  std::set<std::string> allowed_;
  StateHolder<std::optional<std::string>> chosen_;  // set in this session
  Holder<std::optional<std::string>> stored_;        // read once per account
  Holder<std::string> value_;
};

extern const PersistedChoice myTasksViewChoice;       // "tasks.my_view": "list" or "calendar"
extern const PersistedChoice projectViewChoice;       // "tasks.project_view"
extern const PersistedChoice calendarModeChoice;      // "tasks.calendar_mode": "month" or "week"

// The title of a personal view (untranslated), "Được giao cho tôi" for anything else.
std::string personalViewTitle(const tasks::TaskFilter& filter);

// Every settable holder above, kept separately by each account scope.
std::vector<HolderOverride> planningAccountLocals();

}  // namespace qv::planning
