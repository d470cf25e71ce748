// The tasks section in a real window over a real account against the scripted server, which
// answers the task module from tests/server/fixtures/api-task.
#pragma once

#include <string>
#include <vector>

#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/tasks/tasks_state.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::tasks::test {

inline Json taskAnswer(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// A rule answering one task action, optionally only for bodies holding match's members.
inline Json taskRule(const char* action, Json data, Json match = nullptr) {
  Json rule{{"path", "/api/v1/app/api-task"}, {"action", action}, {"status", 200}, {"body", taskAnswer(std::move(data))}};
  if (!match.is_null()) rule["match"] = std::move(match);
  return rule;
}

class TasksUiTest : public shell::test::ShellUiTest {
 protected:
  // The bodies of the calls of one task action, in order.
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == "/api/v1/app/api-task" && request.value("action", "") == action) {
        bodies.push_back(request.value("body", Json::object()));
      }
    }
    return bodies;
  }
  void finishLoads() {
    shell::test::finishLoads(fixture_);
    settle();
  }
  // The whole tasks section in the window, its first loads done.
  planning::TasksWorkspace& openWorkspace() {
    planning::TasksWorkspace& workspace = showView(Gtk::make_managed<planning::TasksWorkspace>());
    finishLoads();
    return workspace;
  }
  // Whether the response cache holds key.
  bool cached(const std::string& key) {
    std::optional<bool> found;
    fixture_.database().apiCacheDao().get(key, [&](auto outcome) { found = outcome.ok() && outcome.value().has_value(); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return found.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    return found.value_or(false);
  }
};

}  // namespace qv::tasks::test
