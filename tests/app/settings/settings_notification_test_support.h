// Scripted answers of the notification module and what the server was asked, for the panel's
// and the list's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/shell/shell_test_support.h"

namespace qv::settings::test {

inline Json answer(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// A rule answering one action of the notification module; delayMs > 0 answers that much later.
inline Json rule(const char* action, Json data, int delayMs = 0, int times = 0) {
  Json r{{"path", "/api/v1/app/api-notification"}, {"action", action}, {"status", 200}, {"body", answer(std::move(data))}};
  if (delayMs > 0) r["delayMs"] = delayMs;
  if (times > 0) r["times"] = times;
  return r;
}

inline Json notice(const std::string& id, bool read, const std::string& createdAt = "2026-03-15T09:00:00",
                   const std::string& group = "Công việc") {
  return Json{{"id", id},          {"title", "Tiêu đề " + id},
              {"content", "Nội dung " + id}, {"is_read", read},
              {"created_at", createdAt}, {"type", {{"code", "task_assigned"}, {"name", "Giao việc"}, {"group", group}}}};
}

// The bodies of the calls of one action, in order.
inline std::vector<Json> bodiesOf(shell::test::ShellFixture& fixture, const std::string& action) {
  std::vector<Json> bodies;
  for (const Json& request : fixture.server.requests()) {
    if (request.value("path", "") == "/api/v1/app/api-notification" && request.value("action", "") == action) {
      bodies.push_back(request.value("body", Json::object()));
    }
  }
  return bodies;
}

// A "list" body of a tab: "unread_only" true only for unread, "group" only for a group.
inline void expectTabParameters(const Json& body, bool unreadOnly, const char* group) {
  EXPECT_EQ(body.value("unread_only", Json()), unreadOnly ? Json(true) : Json());
  EXPECT_EQ(body.value("group", Json()), group ? Json(group) : Json());
}

}  // namespace qv::settings::test
