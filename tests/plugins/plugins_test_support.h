// A real main window holding a real view, plug-ins registered through the view's registry, and
// calls over the platform channels answered by pumping the main loop.
#pragma once

#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <string>
#include <vector>

#include "platform/json/platform_json.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::plugins::test {

using qv::test::drainContext;
using qv::test::pumpUntil;
using qv::test::TempFolder;

// Real seconds before a wait gives up: generous, since it only ends a hung test.
inline constexpr int kWaitGuardSeconds = 30;

struct Answer {
  bool arrived = false;
  QvMethodResponseKind kind = QV_METHOD_RESPONSE_ERROR;
  Json result;
  std::string code;
  std::string message;

  bool ok() const { return arrived && kind == QV_METHOD_RESPONSE_SUCCESS; }
};

// Prints an answer in assertion messages.
std::ostream& operator<<(std::ostream& out, const Answer& answer);

using RegisterFunction = void (*)(QvPluginRegistrar*);

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void registerPlugin(const char* name, RegisterFunction registerWithRegistrar);

  // Calls a method and pumps the main loop until the answer is there.
  Answer call(const std::string& channel, const std::string& method, const Json& args = nullptr);
  // Starts a call whose answer lands in *answer later.
  void callAsync(const std::string& channel, const std::string& method, const Json& args,
                 Answer* answer);

  // Realises the view, which starts (and fails to load) the application and draws a first frame.
  void realizeUntilFirstFrame();
  void showAndWaitMapped();

  // Records the events of a channel.
  void listen(const std::string& channel);
  // Waits for an event whose "event" field is name, counted from the start; returns it.
  Json waitForEvent(const std::string& name);
  std::vector<Json> eventsNamed(const std::string& name) const;

  GtkWindow* window_ = nullptr;
  QvView* view_ = nullptr;
  QvMessenger* messenger_ = nullptr;
  std::vector<Json> events_;
};

}  // namespace qv::plugins::test
