// What the care tests share: scripted care-module answers and the bodies the server took.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/test_server.h"

namespace qv::care::test {

// Times read in a zone of their own (+09:00), so a converted time differs from the server's +07:00.
inline const bool kTokyoZone = [] {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  return true;
}();

inline constexpr const char* kCarePath = "/api/v1/app/api-care";

// A scripted answer of action carrying data; extra adds to the rule (a hold, a match, times).
inline Json careRule(const char* action, Json data, Json extra = Json::object()) {
  Json rule{{"path", kCarePath},
            {"action", action},
            {"status", 200},
            {"body", {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}}};
  rule.update(extra);
  return rule;
}

// A failed answer of action with the server's message.
inline Json careFailure(const char* action, const char* message, Json extra = Json::object()) {
  Json rule{{"path", kCarePath}, {"action", action}, {"status", 500}, {"body", {{"status", "error"}, {"message", message}}}};
  rule.update(extra);
  return rule;
}

// n tickets numbered from first.
inline Json someTickets(int first, int n) {
  Json tickets = Json::array();
  for (int i = 0; i < n; ++i) {
    tickets.push_back({{"id", first + i}, {"title", "Ticket " + std::to_string(first + i)}, {"customer", Json::object()}});
  }
  return tickets;
}

// The bodies of the care requests of action, in order, without the action, token and user id.
inline std::vector<Json> careBodies(qv::test::TestServer& server, const std::string& action) {
  std::vector<Json> bodies;
  for (const Json& request : server.requests()) {
    if (request.value("path", "") == kCarePath && request.value("action", "") == action) {
      Json body = request.value("body", Json::object());
      body.erase("action");
      body.erase("tokenLoginApp");
      body.erase("id");  // the account's user id, which every module call carries
      bodies.push_back(std::move(body));
    }
  }
  return bodies;
}

}  // namespace qv::care::test
