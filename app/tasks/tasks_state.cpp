/*
 * Defines the holders the tasks area shares and the few functions that write them, call the server
 * or list them. The functions keep nothing of their own: they read and write through the Scope
 * they are given, so the result depends on which account scope is passed.
 */
#include "app/tasks/tasks_state.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::tasks {

const StateHolder<int> taskRefreshProvider{"taskRefreshProvider", 0};
const StateHolder<std::optional<std::string>> selectedTaskIdProvider{"selectedTaskIdProvider", std::nullopt};
const StateHolder<TaskFilter> taskFilterProvider{"taskFilterProvider", TaskFilter{}};
const StateHolder<std::string> taskSearchProvider{"taskSearchProvider", ""};
const StateHolder<std::string> taskStateFilterProvider{"taskStateFilterProvider", "active"};
const StateHolder<std::set<std::string>> collapsedTaskIdsProvider{"collapsedTaskIdsProvider", {}};
const StateHolder<bool> siteTaskModeProvider{"siteTaskModeProvider", false};

const Holder<std::optional<Json>> taskBootstrapProvider{"taskBootstrapProvider",
                                                        [](Ref&) -> std::optional<Json> { return Json::object(); }};

// Returning the old value lets a caller tell its own bump from a later one: with the counter at 4
// it stores 5 and returns 4.
int bumpTaskRefresh(Scope& scope) {
  const int previous = scope.read(taskRefreshProvider);
  scope.set(taskRefreshProvider, previous + 1);
  return previous;
}

void openProjectTasks(Scope& scope, const std::string& projectId) {
  // The whole filter is replaced, so an earlier view or period does not carry over into the
  // project's list.
  scope.set(selectedTaskIdProvider, std::nullopt);
  scope.set(taskFilterProvider, TaskFilter::project(projectId));
}

void callTaskApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  auto client = scope.read(session::apiClientProvider);
  // Params that are not an object, a null Json for example, go out as an empty object.
  client->call(kTaskModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

std::vector<HolderOverride> tasksAccountLocals() {
  std::vector<HolderOverride> locals;
  // A new settable holder has to be added here as well, or it gets no keepLocal entry.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &taskRefreshProvider, &selectedTaskIdProvider, &taskFilterProvider, &taskSearchProvider,
           &taskStateFilterProvider, &collapsedTaskIdsProvider, &siteTaskModeProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

}  // namespace qv::tasks
