// The open projects as the tasks column lists them: every project once, each top-level project
// followed by all of its sub-projects (grandchildren too) one level in; projects whose parents
// form a loop count as top-level.
#pragma once

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// Copies with "_depth" 0 or 1, in list order under each parent.
std::vector<Json> orderProjectsAsTree(const std::vector<Json>& projects);

// The projects whose name holds every word of query (folded), flat and in list order; all of
// them, as a tree, for an empty query.
std::vector<Json> shownProjects(const std::vector<Json>& projects, const std::string& query);

// The name of the project with this id among projects, none when it is not there.
std::optional<std::string> projectNameOf(const std::vector<Json>& projects, const std::string& id);

}  // namespace qv::tasks
