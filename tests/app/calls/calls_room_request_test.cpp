// Call requests over a real account against the scripted server: the module path, the action of
// the path's last segment, the answer, and a failure handed back as it came.
#include <gtest/gtest.h>

#include "app/calls/room/calls_room_controller.h"
#include "app/session/session_holders.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::calls {
namespace {

using shell::test::ShellFixture;

// Groups the tests that send through a real signed-in session. Each one calls send(), which builds
// a controller on the session's API client, and then reads what arrived from the server's request
// log. That log may also hold requests other than calls, so the tests keep the paths under
// /api/v1/call/.
class CallRoomRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  server::Outcome send(const std::string& path, Json params) {
    // A local controller is enough because the wait below keeps this frame, and the two locals the
    // callback writes to, in place until the answer comes.
    CallRoomController controller(fixture_.scope->read(session::apiClientProvider));
    std::optional<server::Outcome> got;
    controller.request(path, std::move(params), [&](server::Outcome o) { got = std::move(o); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return got.has_value(); }, nullptr, 30));
    // EXPECT_TRUE does not leave the method, so an unanswered request still needs a value here; a
    // failed outcome makes the caller's ok() check fail too.
    return got.value_or(server::Outcome::failed(server::StateFailure{"no answer"}));
  }

  ShellFixture fixture_;
};

TEST_F(CallRoomRequestTest, ARequestPostsToThePathWithItsLastSegmentAsTheAction) {
  const server::Outcome created =
      send("create", {{"conversation_id", "c-9"}, {"call_type", "video"}, {"call_mode", "1-1"}});
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created.value["call"]["call_id"], "42");
  EXPECT_EQ(created.value["livekit_url"], "ws://127.0.0.1:" + std::to_string(fixture_.server.port()));
  ASSERT_TRUE(send("calls/42/recording/start", Json::object()).ok());

  std::vector<Json> calls;
  for (const Json& r : fixture_.server.requests()) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (r.value("path", "").rfind("/api/v1/call/", 0) == 0) calls.push_back(r);
  }
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["path"], "/api/v1/call/create");
  EXPECT_EQ(calls[0]["body"]["action"], "create");
  EXPECT_EQ(calls[0]["body"]["call_type"], "video");
  EXPECT_EQ(calls[1]["path"], "/api/v1/call/calls/42/recording/start");
  EXPECT_EQ(calls[1]["body"]["action"], "start");
}

TEST_F(CallRoomRequestTest, ARefusedRequestIsHandedBackAsItsFailure) {
  // The script is a list holding one reply; the outer braces are the list, the next pair the reply
  // object.
  fixture_.server.script({{{"path", "/api/v1/call/42/end"}, {"status", 500}, {"body", {{"message", "hỏng"}}}}});
  const server::Outcome ended = send("42/end", Json::object());
  ASSERT_FALSE(ended.ok());
}


TEST_F(CallRoomRequestTest, AnIdHoldingSlashesAndDotsStaysOneSegmentOfItsOwnCall) {
  // The slash in the id becomes %2F, so "..%2Fcreate" is one ordinary segment and the request is
  // sent. Its outcome is ignored, as only the path matters.
  send(callPath("../create", "/end"), Json::object());
  EXPECT_FALSE(send("calls/" + callPath("..", "/recording/stop"), Json::object()).ok());
  std::vector<std::string> paths;
  for (const Json& r : fixture_.server.requests()) {
    if (r.value("path", "").rfind("/api/v1/call/", 0) == 0) paths.push_back(r.value("path", ""));
  }
  // The lone ".." was refused here rather than sent to whatever it resolves to.
  EXPECT_EQ(paths, (std::vector<std::string>{"/api/v1/call/..%2Fcreate/end"}));
}

}  // namespace
}  // namespace qv::calls
