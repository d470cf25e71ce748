// A real window over a real account for the assistant module's screens: scripted answers of
// "api/v1/app/api-ai-assist" and the bodies the screens sent.
#pragma once

#include <string>
#include <vector>

#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::ai::test {

inline constexpr const char* kAssistModule = "/api/v1/app/api-ai-assist";

// A rule answering action with data in the server's envelope.
inline Json assistAnswer(const std::string& action, const Json& data) {
  return Json{{"path", kAssistModule},
              {"action", action},
              {"status", 200},
              {"body", {{"status", "success"}, {"data", data}}}};
}

class AssistWindowTest : public shell::test::ShellWindowTest {
 protected:
  AssistWindowTest(int width, int height) : shell::test::ShellWindowTest(width, height) {}
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
  }
  qv::test::TestServer& server() { return fixture().server; }
  // The bodies of the requests of action so far, oldest first.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : server().requests()) {
      if (request.value("action", "") == action) bodies.push_back(request["body"]);
    }
    return bodies;
  }
};

}  // namespace qv::ai::test
