// The task module's shared reads, each through the account's response cache: the last answer
// shows at once and the server's when it arrives. Those that follow the refresh counter pass
// it as the cache scope, so every task change fetches them again; the others revalidate in the
// background. Keyed ones are dropped when nothing watches them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// Loading (neither set), the value, or the failure's text.
template <class T>
struct TaskLoad {
  std::optional<T> value;
  std::optional<std::string> error;
  bool loading() const { return !value && !error; }
  bool operator==(const TaskLoad&) const = default;
};
// A cached read's answer as a load: its value, or its failure's text.
template <class T>
TaskLoad<T> taskLoadOf(server::CachedValue<T> loaded) {
  TaskLoad<T> load;
  if (loaded.ok()) {
    load.value = std::move(loaded.value);
  } else {
    load.error = server::errorText(*loaded.failure);
  }
  return load;
}

using MapListLoad = TaskLoad<std::vector<Json>>;
using MapLoad = TaskLoad<Json>;

// "projects" {"status": "open"} under "tasks.projects"; follows the refresh counter.
extern const Holder<MapListLoad> openProjectsProvider;
// "staff" under "tasks.staff".
extern const Holder<MapListLoad> staffListProvider;
// "task_templates" under "tasks.task_templates".
extern const Holder<MapListLoad> taskTemplatesProvider;
// "project_templates" under "tasks.project_templates".
extern const Holder<MapListLoad> projectTemplatesProvider;
// "action_catalog" under "tasks.action_catalog".
extern const Holder<MapListLoad> actionCatalogProvider;
// By project id: "members" under "tasks.members|<id>".
extern const HolderFamily<MapListLoad> projectMembersProvider;
// By project id: the "project" answer under "tasks.project|<id>"; follows the refresh counter.
extern const HolderFamily<MapLoad> projectProvider;
// By project id: "phase_options" under "tasks.phases|<id>"; follows the refresh counter.
extern const HolderFamily<MapListLoad> phaseOptionsProvider;
// By task id: the "task" answer (the task with its rights and workflow) under "tasks.task|<id>";
// follows the refresh counter.
extern const HolderFamily<MapLoad> taskDetailProvider;
}  // namespace qv::tasks
