// The state every screen of the tasks area shares, kept per account (tasksAccountLocals): the
// refresh counter, the open task, the list's filter, search text, state filter and folded
// branches, and the one road to the task module (callTaskApi). Other areas (chat cards,
// notifications) open a task or a project's tasks by setting these holders.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

inline constexpr const char* kTaskModulePath = "api/v1/app/api-task";

// Which tasks the list shows: a personal view ("assigned", "created", "following") or a
// project's tasks ("all" with projectId). Only "assigned" takes a period ("today", "overdue",
// "week").
struct TaskFilter {
  std::string view = "assigned";
  std::string period;
  std::optional<std::string> projectId;
  bool operator==(const TaskFilter&) const = default;

  static TaskFilter project(std::string id) { return {"all", "", std::move(id)}; }
};

// Raised by every task change; every task reader loads again when it moves.
extern const StateHolder<int> taskRefreshProvider;
// The task open beside the list (its id as text), none when no task is open.
extern const StateHolder<std::optional<std::string>> selectedTaskIdProvider;
extern const StateHolder<TaskFilter> taskFilterProvider;
// The list's search text as typed; readers trim it.
extern const StateHolder<std::string> taskSearchProvider;
// "active", "done" or "all".
extern const StateHolder<std::string> taskStateFilterProvider;
// Tasks whose subtasks a tree list hides.
extern const StateHolder<std::set<std::string>> collapsedTaskIdsProvider;
// Whether the work-kind editor offers the measured kinds (the task being written is a site task).
extern const StateHolder<bool> siteTaskModeProvider;

// The task module's summary (counts, me, task types, project types): a map, never none. The
// shell supplies it for each account; a scope without it reads an empty map.
extern const Holder<std::optional<Json>> taskBootstrapProvider;

// Sets the counter one higher and returns the value it had.
int bumpTaskRefresh(Scope& scope);

// Opens a project's tasks from outside the tasks list: no task stays open.
void openProjectTasks(Scope& scope, const std::string& projectId);

// One action of the task module with the open account's client; done gets the answer map or the
// failure as the client reports it. Throws what reading the client throws (no open account).
void callTaskApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// Every settable holder above, kept separately by each account scope.
std::vector<HolderOverride> tasksAccountLocals();

}  // namespace qv::tasks
