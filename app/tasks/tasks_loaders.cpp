/*
 * Defines the holders that read task data through the response cache. Each one describes its
 * request in a LoaderSpec and passes it to cachedTaskRead, which starts the read and returns what
 * to show meanwhile. Results arrive later through the holder's emitter as a TaskLoad. Watching the
 * refresh counter ties some holders to task changes; the API client and the database are watched
 * by all of them.
 */
#include "app/tasks/tasks_loaders.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"

namespace qv::tasks {

namespace {

// The holders below fill this by position, so the order of the fields matters. Fields left out at
// the end mean no parameters, no refresh and the task module's path.
struct LoaderSpec {
  std::string cacheKey;
  std::string action;
  Json params = Json::object();
  bool followsRefresh = false;
  const char* modulePath = kTaskModulePath;
};

template <class T>
TaskLoad<T> cachedTaskRead(Ref& ref, const HolderBase& self, LoaderSpec spec, std::function<T(const Json&)> parse) {
  // The counter is watched only on request; a holder that does not follow it is not rebuilt when
  // tasks change.
  const int refresh = spec.followsRefresh ? ref.watch(taskRefreshProvider) : 0;
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<TaskLoad<T>>();
  server::CachedReadOptions options;
  // Without a followed counter the scope stays at its default. Passing the 0 from above would make
  // it look like a real count.
  if (spec.followsRefresh) options.scope = refresh;
  server::cachedApiFetch<T>(
      *database, server::holderReader(ref, self), spec.cacheKey,
      [api, module = spec.modulePath, action = spec.action, params = spec.params](server::OutcomeCallback done) {
        api->call(module, action, params, std::move(done));
      },
      std::move(parse),
      [emit](server::CachedValue<T> loaded) { emit(taskLoadOf(std::move(loaded))); },
      options);
  // The previous value stays shown while the new one is on its way; a failure does not, as this
  // read is a new try (a retry shows that it loads).
  std::optional<TaskLoad<T>> previous = ref.previous<TaskLoad<T>>();
  // After a success the old list or map is returned at once; after a failure there is no value, so
  // an empty load reports loading.
  if (!previous || !previous->value) return TaskLoad<T>{};
  return std::move(*previous);
}

std::function<std::vector<Json>(const Json&)> listAt(const char* key) {
  // Only the pointer is captured, so key must outlive the holder; the callers pass string
  // literals.
  return [key](const Json& answer) { return mapListAt(answer, key); };
}

}  // namespace

const Holder<MapListLoad> openProjectsProvider{"openProjectsProvider", [](Ref& ref) {
  // The holder passes itself as the reader of the cache. Naming it inside its own initializer
  // works because the body runs only when the holder is built.
  return cachedTaskRead<std::vector<Json>>(ref, openProjectsProvider,
                                           {"tasks.projects", "projects", {{"status", "open"}}, true},
                                           listAt("projects"));
}};

const Holder<MapListLoad> staffListProvider{"staffListProvider", [](Ref& ref) {
  // No parameters and no refresh flag: this list is not fetched again for a task change.
  return cachedTaskRead<std::vector<Json>>(ref, staffListProvider, {"tasks.staff", "staff"}, listAt("users"));
}};

const Holder<MapListLoad> taskTemplatesProvider{"taskTemplatesProvider", [](Ref& ref) {
  return cachedTaskRead<std::vector<Json>>(ref, taskTemplatesProvider, {"tasks.task_templates", "task_templates"},
                                           listAt("templates"));
}};

const Holder<MapListLoad> projectTemplatesProvider{"projectTemplatesProvider", [](Ref& ref) {
  return cachedTaskRead<std::vector<Json>>(ref, projectTemplatesProvider,
                                           {"tasks.project_templates", "project_templates"}, listAt("templates"));
}};

const Holder<MapListLoad> actionCatalogProvider{"actionCatalogProvider", [](Ref& ref) {
  return cachedTaskRead<std::vector<Json>>(ref, actionCatalogProvider, {"tasks.action_catalog", "action_catalog"},
                                           listAt("actions"));
}};

const HolderFamily<MapListLoad> projectMembersProvider{
    "projectMembersProvider",
    [](Ref& ref, const std::string& id) {
      return cachedTaskRead<std::vector<Json>>(ref, projectMembersProvider(id),
                                               {"tasks.members|" + id, "members", {{"project_id", id}}},
                                               listAt("members"));
    },
    WhenUnheard::stop};

const HolderFamily<MapLoad> projectProvider{
    "projectProvider",
    [](Ref& ref, const std::string& id) {
      return cachedTaskRead<Json>(ref, projectProvider(id), {"tasks.project|" + id, "project", {{"project_id", id}}, true},
                                  [](const Json& answer) { return answer.is_object() ? answer : Json::object(); });
    },
    WhenUnheard::stop};

const HolderFamily<MapListLoad> phaseOptionsProvider{
    "phaseOptionsProvider",
    [](Ref& ref, const std::string& id) {
      return cachedTaskRead<std::vector<Json>>(ref, phaseOptionsProvider(id),
                                               {"tasks.phases|" + id, "phase_options", {{"project_id", id}}, true},
                                               listAt("options"));
    },
    WhenUnheard::stop};

const HolderFamily<MapLoad> taskDetailProvider{
    "taskDetailProvider",
    [](Ref& ref, const std::string& id) {
      // Follows the counter, so a change raised anywhere in the module reloads an open task while
      // its previous answer stays on show.
      return cachedTaskRead<Json>(ref, taskDetailProvider(id), {"tasks.task|" + id, "task", {{"task_id", id}}, true},
                                  [](const Json& answer) { return answer.is_object() ? answer : Json::object(); });
    },
    WhenUnheard::stop};

}  // namespace qv::tasks
