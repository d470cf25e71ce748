// One signed-in account with its call-centre controller against the scripted server and room
// server, the room client, audio player and URL launcher plug-ins in a real view, and a private
// notification daemon. Run inside tests/support/with-netns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/calls/center/calls_center_controller.h"
#include "tests/app/settings/settings_notify_daemon.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::calls::test {

inline constexpr const char* kCallCenterPath = "/api/v1/app/api-callcenter";

class CallCenterTest : public plugins::test::PluginTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  CallCenterState state() { return fixture_.scope->read(callCenterProvider); }
  // Pumps until the condition holds; false (and a failure) when it never did.
  bool waitFor(const std::function<bool()>& condition, const char* what);
  // The bodies of the call-centre requests with this action, oldest first.
  std::vector<Json> sent(const std::string& action);
  // What the room server saw.
  Json room();
  void roomControl(const Json& body);
  // Pushes "cc:<name>" to the account's socket.
  void emit(const std::string& event, const Json& payload);
  // Waits for the operation's result and returns it.
  std::optional<std::string> resultOf(const std::function<void(CallCenterController::Result)>& operation);
  // What the sound server plays now.

  settings::test::NotifyBus bus_;  // first: nothing may connect to the session bus before it
  shell::test::ShellFixture fixture_;
  std::shared_ptr<CallCenterController> controller_;
};

}  // namespace qv::calls::test
