/*
 * Orders a flat project list into a two-level tree, filters it by name and looks names up by id.
 * The ordering first indexes projects by id, then groups children under known parents, and last
 * emits each top-level project followed by its descendants. The indexes hold pointers into the
 * caller's vector, so they live only within the call.
 */
#include "app/tasks/tasks_projects.h"

#include <map>
#include <optional>
#include <set>
#include <functional>

#include "app/core/core_desktop_words.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

std::string idOf(const Json& project) { return jsonTextForm(project.value("id", Json())); }
std::string parentOf(const Json& project) { return jsonTextForm(project.value("parent_id", Json())); }

Json withDepth(const Json& project, int depth) {
  Json copy = project;
  copy["_depth"] = depth;
  return copy;
}

}  // namespace

std::vector<Json> orderProjectsAsTree(const std::vector<Json>& projects) {
  std::map<std::string, const Json*> byId;
  // emplace keeps the first project when two share an id, so parent lookups lead to that one.
  for (const Json& project : projects) byId.emplace(idOf(project), &project);
  std::map<std::string, std::vector<const Json*>> children;
  for (const Json& project : projects) {
    const std::string parent = parentOf(project);
    // A project with an unknown parent, or one naming itself, is filed under nobody and becomes
    // top-level below.
    if (!parent.empty() && parent != idOf(project) && byId.count(parent)) children[parent].push_back(&project);
  }
  // Top-level: no parent among the projects, or a parent chain that comes back to the project.
  auto isTopLevel = [&](const Json& project) {
    const std::string self = idOf(project);
    std::string parent = parentOf(project);
    std::set<std::string> seen{self};
    while (!parent.empty() && byId.count(parent)) {
      // The seen set ends the walk on loops. With A under B and B under A, the walk from A comes
      // back to A, so A is top-level. A project C under A meets A a second time, which is not C,
      // so it stays a sub-project.
      if (!seen.insert(parent).second) return parent == self;
      parent = parentOf(*byId[parent]);
    }
    // Only the project itself was seen, meaning it has no known parent.
    return seen.size() == 1;
  };
  std::vector<Json> rows;
  // Keyed by address, so a second record with the same id is not taken for one already listed.
  std::set<const Json*> emitted;
  std::function<void(const Json&)> emitDescendants = [&](const Json& parent) {
    for (const Json* child : children[idOf(parent)]) {
      // Members of a loop are also each other's children; they are skipped here because they get a
      // top-level row of their own.
      if (isTopLevel(*child) || !emitted.insert(child).second) continue;
      // The depth stays 1 however deep the recursion goes, which puts grandchildren level with
      // children.
      rows.push_back(withDepth(*child, 1));
      emitDescendants(*child);
    }
  };
  for (const Json& project : projects) {
    if (!isTopLevel(project) || !emitted.insert(&project).second) continue;
    rows.push_back(withDepth(project, 0));
    emitDescendants(project);
  }
  return rows;
}

std::vector<Json> shownProjects(const std::vector<Json>& projects, const std::string& query) {
  // A query of only spaces and tabs counts as empty.
  if (query.find_first_not_of(" \t") == std::string::npos) return orderProjectsAsTree(projects);
  std::vector<Json> rows;
  for (const Json& project : projects) {
    // Matches are copied as they are, without the "_depth" that tree rows carry.
    if (core::matchesAllWords(jsonTextForm(project.value("name", Json())), query)) rows.push_back(project);
  }
  return rows;
}

std::optional<std::string> projectNameOf(const std::vector<Json>& projects, const std::string& id) {
  for (const Json& project : projects) {
    if (idOf(project) == id) return jsonTextForm(project.value("name", Json()));
  }
  return std::nullopt;
}

}  // namespace qv::tasks
