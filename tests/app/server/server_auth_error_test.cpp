// The real sync worker against a realtime peer that refuses every namespace join with an
// "auth_error" event (with or without the connect error after it, with or without a code, or
// right after letting the join in): the token cannot be renewed, so the socket waits out its own back-off on the manual clock between
// attempts, and the third refusal in a row ends the session, not the first or the second.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/server/server_worker_handle.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/platform/socketio/socketio_test_server.h"

namespace qv::server {
namespace {

using test::kWaitGuardSeconds;
using test::pollUntil;
using test::pumpUntil;
using test::SharedManualClock;

// Virtual time moved per look while waiting for the next join.
constexpr std::int64_t kStepMs = 50;
// The socket's back-off before attempt n is 2^(n-1) s, each within 20 % below; a connection
// that got in starts the back-off over.
constexpr std::int64_t kShortestBackoffMs[] = {800, 1600};
constexpr std::int64_t kShortestFirstBackoffMs = 800;

struct Case {
  const char* name;
  std::vector<std::string> peerArgs;
  std::string reason;
  bool joinsAccepted = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class AuthErrorTest : public ::testing::TestWithParam<Case> {
 protected:
  SharedManualClock manual;
  ScopedClock scoped{manual};
};

// Replies and events share the reply port in the order the worker sent them: once this answer
// is in, every event pushed before the worker read the request is in too.
void roundTrip(WorkerHandle& handle) {
  bool answered = false;
  handle.call(makeRequest(request_kind::kSocketState), [&](Outcome) { answered = true; });
  ASSERT_TRUE(pumpUntil([&] { return answered; }, nullptr, kWaitGuardSeconds));
}

TEST_P(AuthErrorTest, TheThirdRefusalInARowEndsTheSession) {
  const Case& c = GetParam();
  std::vector<std::string> args{"--hold"};
  args.insert(args.end(), c.peerArgs.begin(), c.peerArgs.end());
  qv::test::NodeServer peer(args);
  ASSERT_NE(peer.port, 0);
  test::TestAccount account("http://127.0.0.1:" + std::to_string(peer.port) + "/");
  std::unique_ptr<WorkerHandle> handle = test::spawnAndWait(account.start());
  ASSERT_TRUE(handle);
  std::vector<std::string> ended;
  std::vector<bool> states;
  handle->listenEvents([&](const WorkerEvent& event) {
    if (event.kind == WorkerEventKind::sessionEnded) ended.push_back(event.data.value("reason", ""));
    if (event.kind == WorkerEventKind::socketState) states.push_back(event.data.value("connected", true));
  });
  const auto joins = [&] { return peer.recordsOf("join").size(); };

  // The worker's first connection needs no time to pass.
  ASSERT_TRUE(pollUntil([&] { return joins() >= 1; }, nullptr, kWaitGuardSeconds));
  const Json first = peer.recordsOf("join")[0];
  EXPECT_EQ(first["query"]["token"], "tok-legacy-7");
  EXPECT_EQ(first["auth"]["user_id"], "u7");

  for (std::size_t refusal = 1; refusal <= 2; ++refusal) {
    peer.send({{"answer", true}});
    std::int64_t advanced = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
          if (joins() > refusal) return true;
          manual.advance(kStepMs);
          advanced += kStepMs;
          return false;
        },
        nullptr, kWaitGuardSeconds))
        << "no attempt after refusal " << refusal;
    EXPECT_GE(advanced, c.joinsAccepted ? kShortestFirstBackoffMs : kShortestBackoffMs[refusal - 1]) << "attempt " << refusal + 1 << " came before its back-off";
    roundTrip(*handle);
    EXPECT_TRUE(ended.empty()) << "ended after refusal " << refusal << ": " << ended.front();
  }

  peer.send({{"answer", true}});
  ASSERT_TRUE(pumpUntil([&] { return !ended.empty(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(ended, std::vector<std::string>{c.reason});
  if (c.joinsAccepted) {
    // Each attempt got in and was thrown out again.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false, true, false}));
  } else {
    // The socket never got in, so it never reported a change of its connection.
    EXPECT_TRUE(states.empty());
  }

  // An ended session stops reconnecting.
  manual.advance(60'000);
  roundTrip(*handle);
  EXPECT_EQ(joins(), 3u);
  EXPECT_EQ(ended.size(), 1u);
  test::stopAndWait(*handle);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, AuthErrorTest,
    ::testing::Values(Case{"EventThenConnectError", {"--code", "expired"}, "token_expired"},
                      Case{"EventWithoutCode", {}, "token_invalid_token"},
                      Case{"EventOnly", {"--no-connect-error", "--code", "bad_sig"}, "token_bad_sig"},
                      Case{"AfterTheJoinWasAccepted", {"--accept", "--no-connect-error", "--code", "expired"},
                           "token_expired", true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::server
