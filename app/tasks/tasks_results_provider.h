// The recorded results of a task, read afresh (never from the response cache) on every task
// change: "items" maps an item key to its results, "pending" holds the detected ones.
#pragma once

#include <vector>

#include "app/tasks/tasks_loaders.h"
#include "engine/toolkit/toolkit_holder_family.h"

namespace qv::tasks {

// By task id: the "results" answer; an absent answer reads as an empty map.
extern const HolderFamily<MapLoad> taskResultsProvider;

// The results recorded for one item key, in server order.
std::vector<Json> resultsOfItem(const Json& answer, const std::string& itemKey);

}  // namespace qv::tasks
