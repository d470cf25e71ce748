// What the channel tests share: scripted channel-module answers and the bodies the server took.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/server/test_server.h"

namespace qv::channels::test {

// A scripted answer of action carrying data; extra adds to the rule (a hold, a match).
inline Json channelRule(const char* action, Json data, Json extra = Json::object()) {
  Json rule{{"path", "/api/v1/app/api-channel"},
            {"action", action},
            {"status", 200},
            {"body", {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}}};
  rule.update(extra);
  return rule;
}

// The bodies of the "api-channel" requests of action, in order, without the action and token.
inline std::vector<Json> channelBodies(qv::test::TestServer& server, const std::string& action) {
  std::vector<Json> bodies;
  for (const Json& request : server.requests()) {
    if (request.value("path", "") == "/api/v1/app/api-channel" && request.value("action", "") == action) {
      Json body = request.value("body", Json::object());
      body.erase("action");
      body.erase("tokenLoginApp");
      bodies.push_back(std::move(body));
    }
  }
  return bodies;
}

}  // namespace qv::channels::test
