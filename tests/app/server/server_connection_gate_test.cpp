// The connection gate on a manual clock: closing, refusing, probing, the growing interval,
// reopening, and the texts it produces.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/core/core_language.h"
#include "app/server/server_connection_gate.h"
#include "platform/clock/platform_clock.h"

namespace qv::server {
namespace {

class ConnectionGateTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  ScopedClock scoped_{clock_};
  const std::int64_t t0_ = clock_.nowMillis();
  ConnectionGate gate_;

  std::int64_t sinceStart() const { return gate_.nextProbeAt() - t0_; }
  // Moves the clock to t0 + ms (never backwards).
  void at(std::int64_t ms) { clock_.advance(t0_ + ms - clock_.nowMillis()); }
};

TEST_F(ConnectionGateTest, AnOpenGateLetsEveryCallThroughAndKeepsNoProbeTime) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(gate_.admit());
    clock_.advance(10'000);
  }
  EXPECT_FALSE(gate_.closed());
  EXPECT_EQ(gate_.failures(), 0);
  EXPECT_EQ(gate_.nextProbeAt(), 0);
  EXPECT_EQ(gate_.backoff(), 2000);
}

TEST_F(ConnectionGateTest, FirstFailureClosesThenRefusesProbesAndBacksOff) {
  EXPECT_TRUE(gate_.markFailure()) << "the first failure closes the gate";
  EXPECT_TRUE(gate_.closed());
  EXPECT_EQ(sinceStart(), 2000);

  at(1000);
  EXPECT_FALSE(gate_.admit()) << "T+1 s is refused at once";
  EXPECT_EQ(gateClosedText(), "Mất kết nối máy chủ — tự kết nối lại khi có mạng");
  EXPECT_EQ(sinceStart(), 2000) << "a refusal leaves the gate as it was";

  at(2500);
  EXPECT_TRUE(gate_.admit()) << "T+2.5 s goes out as the probe";
  EXPECT_EQ(sinceStart(), 4500);
  EXPECT_FALSE(gate_.admit()) << "only one probe per interval";

  at(3000);
  EXPECT_FALSE(gate_.markFailure()) << "a failing probe does not close the gate again";
  EXPECT_TRUE(gate_.closed());
  EXPECT_EQ(gate_.failures(), 2);
  EXPECT_EQ(sinceStart(), 7000);

  at(6999);
  EXPECT_FALSE(gate_.admit());
  at(7000);
  EXPECT_TRUE(gate_.admit()) << "the next probe is due at T+7 s";
}

TEST_F(ConnectionGateTest, EachFailureStretchesTheIntervalUpToThirtySeconds) {
  // Failure count after markFailure -> interval until the next probe.
  const std::pair<int, std::int64_t> cases[] = {
      {1, 2000},   {2, 4000},   {3, 8000},   {4, 16000},  {5, 30000},
      {6, 30000},  {7, 30000},  {8, 30000},  {9, 30000},  {10, 30000}, {11, 30000},
  };
  for (const auto& [failures, interval] : cases) {
    clock_.advance(1234);
    const std::int64_t now = clock_.nowMillis();
    gate_.markFailure();
    EXPECT_EQ(gate_.failures(), failures);
    EXPECT_EQ(gate_.backoff(), interval) << failures;
    EXPECT_EQ(gate_.nextProbeAt(), now + interval) << failures;
  }
}

TEST_F(ConnectionGateTest, ProbesFollowTheIntervalOfTheLatestFailureCount) {
  gate_.markFailure();
  gate_.markFailure();
  gate_.markFailure();  // 8 s from T
  at(8000);
  EXPECT_TRUE(gate_.admit());
  EXPECT_EQ(sinceStart(), 16000) << "the probe moves the next one by the current 8 s";
  at(15999);
  EXPECT_FALSE(gate_.admit());
  at(16000);
  EXPECT_TRUE(gate_.admit());
}

TEST_F(ConnectionGateTest, ReopenClearsFailuresSoTheNextOutageStartsAtTwoSeconds) {
  EXPECT_FALSE(gate_.reopen()) << "an open gate was not closed";

  for (int i = 0; i < 6; ++i) gate_.markFailure();
  EXPECT_EQ(gate_.backoff(), 30000);
  const std::int64_t probeAt = gate_.nextProbeAt();

  EXPECT_TRUE(gate_.reopen());
  EXPECT_FALSE(gate_.closed());
  EXPECT_EQ(gate_.failures(), 0);
  EXPECT_EQ(gate_.nextProbeAt(), probeAt) << "reopen leaves the probe time alone";
  EXPECT_TRUE(gate_.admit()) << "calls go out before the old probe time";
  EXPECT_FALSE(gate_.reopen()) << "a second reopen finds the gate open";

  clock_.advance(500);
  EXPECT_TRUE(gate_.markFailure()) << "the next failure closes the gate again";
  EXPECT_EQ(gate_.nextProbeAt(), clock_.nowMillis() + 2000);
}

TEST_F(ConnectionGateTest, ReconnectLineCountsWholeSecondsOfTheOutage) {
  const std::int64_t lost = clock_.nowMillis();
  clock_.advance(75'600);
  EXPECT_EQ(reconnectedLogText(lost, clock_.nowMillis()), "Đã nối lại sau 75 giây mất kết nối");

  // Outage in ms -> seconds reported.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"}, {999, "0"}, {1000, "1"}, {59'999, "59"}, {3'600'000, "3600"}, {-5000, "0"},
  };
  for (const auto& [outage, seconds] : cases) {
    EXPECT_EQ(reconnectedLogText(lost, lost + outage),
              std::string("Đã nối lại sau ") + seconds + " giây mất kết nối")
        << outage;
  }
}

TEST(ConnectionGateTextTest, RefusalTextFollowsTheLanguageButTheReconnectLineDoesNot) {
  core::applyAppLanguage("en");
  const std::string refused = gateClosedText();
  const std::string reconnected = reconnectedLogText(0, 75'600);
  core::applyAppLanguage("vi");
  EXPECT_EQ(refused, "Server connection lost — reconnecting by itself when the network is back");
  EXPECT_EQ(reconnected, "Đã nối lại sau 75 giây mất kết nối");
  EXPECT_EQ(gateClosedText(), "Mất kết nối máy chủ — tự kết nối lại khi có mạng");
}

}  // namespace
}  // namespace qv::server
