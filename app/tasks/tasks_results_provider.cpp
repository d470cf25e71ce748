/*
 * Loads a task's recorded results from the server and picks out those of one item. The provider
 * watches the task refresh signal, so a change there starts a new request; the answer arrives
 * later through the emitter, and until then the previous load is returned. A failed request is
 * emitted as an error text, not thrown.
 */
#include "app/tasks/tasks_results_provider.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"

namespace qv::tasks {

const HolderFamily<MapLoad> taskResultsProvider{
    "taskResultsProvider",
    [](Ref& ref, const std::string& id) {
      ref.watch(taskRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<MapLoad>();
      api->call(kTaskModulePath, "results", Json{{"task_id", id}}, [emit](server::Outcome outcome) {
        MapLoad load;
        if (outcome.ok()) {
          // Anything but an object becomes an empty map, so readers can look up members without
          // checking the type.
          load.value = outcome.value.is_object() ? outcome.value : Json::object();
        } else {
          load.error = server::errorText(*outcome.failure);
        }
        emit(std::move(load));
      });
      // The previous answer stays shown while the new one is on its way.
      return ref.previous<MapLoad>().value_or(MapLoad{});
    },
    WhenUnheard::stop};

std::vector<Json> resultsOfItem(const Json& answer, const std::string& itemKey) {
  const Json& items = memberOf(answer, "items");
  if (!items.is_object() || !items.contains(itemKey)) return {};
  try {
    // toMapList reports an unsuitable list by throwing; here that reads as no results.
    return toMapList(items.at(itemKey));
  } catch (const std::invalid_argument&) {
    return {};
  }
}

}  // namespace qv::tasks
