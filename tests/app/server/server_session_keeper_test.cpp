// The session keeper's token upkeep against the scripted server on loopback, on a manual clock.
#include "app/server/server_session_keeper.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"

namespace qv::server {
namespace {

using qv::test::pumpUntil;

// The keeper tests build a stored session whose expiry is relative to the manual clock, script
// refresh answers where the server's own will not do, and hand the session to a keeper. Answers
// come back through the loop, so a test pumps until its callback has fired. It then compares the
// keeper's state with the posts the server recorded and with the updates and endings collected by
// the fixture. The fixture outlives the cases of a table, so tests that count posts or endings per
// case reset them at the top of the loop.
constexpr const char* kRefreshPath = "/api/v1/app/auth/refresh";

// times is how many requests the rule answers. With the default of 1, several rules for this path
// are used up in the order given, so a list of them reads as a sequence of answers; once they are
// spent, the server's own answer applies, which renews the session.
Json refreshRule(int status, const Json& body = Json::object(), int times = 1) {
  return {{"path", kRefreshPath}, {"status", status}, {"body", body}, {"times", times}};
}

class SessionKeeperTest : public ::testing::Test {
 protected:
  // withRefreshToken picks between two kinds of account: one with an access and a refresh token,
  // or one with a legacy token alone. An expiresInMs of 0 means the token runs out now, and a
  // negative value that it already has.
  core::StoredSession session(std::int64_t expiresInMs, bool withRefreshToken = true) {
    core::StoredSession s;
    s.baseUrl = server.baseUrl();
    s.userId = "u7";
    s.name = "Lan";
    s.email = "lan@example.test";
    s.avatar = "a.png";
    s.accessToken = withRefreshToken ? "acc-1" : "";
    s.refreshToken = withRefreshToken ? "ref-1" : "";
    s.legacyToken = withRefreshToken ? "" : "legacy-1";
    s.accessExpiresAt = manual.nowMillis() + expiresInMs;
    s.sessionId = "sess-1";
    return s;
  }

  // The callbacks capture the fixture, so a keeper must not outlive it. Keepers made in the same
  // test all write to the same two lists.
  std::unique_ptr<SessionKeeper> makeKeeper(core::StoredSession s) {
    return std::make_unique<SessionKeeper>(
        std::move(s), SessionKeeper::Callbacks{[this](const core::StoredSession& next) { updates.push_back(next); },
                                               [this](const std::string& reason) { endings.push_back(reason); }});
  }

  // One refresh, run to its end.
  bool refreshNow(SessionKeeper& keeper) {
    std::optional<bool> result;
    keeper.refresh([&](bool renewed) { result = renewed; });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    // If the wait ran out, the EXPECT above has recorded it, and value_or lets the test go on with
    // false instead of reading an empty optional.
    return result.value_or(false);
  }

  std::vector<Json> refreshPosts() {
    std::vector<Json> out;
    for (const Json& r : server.requests()) {
      if (r["path"] == kRefreshPath) out.push_back(r);
    }
    return out;
  }

  ManualClock manual;
  // Member order matters: scoped refers to manual, so it has to be built after it and destroyed
  // before it.
  ScopedClock scoped{manual};
  test::TestServer server;
  std::vector<core::StoredSession> updates;
  std::vector<std::string> endings;
};

TEST_F(SessionKeeperTest, WithTokensReadsTheAuthObject) {
  struct Case {
    const char* auth;
    std::int64_t lifetimeSeconds;
    const char* access;
    const char* refresh;
    const char* sessionId;
  };
  // lifetimeSeconds is what should be read from expires_in. A whole number counts, also as text
  // with blanks around it; a missing value, "soon" and 12.5 all fall back to 3600. A token that is
  // missing or null becomes empty, while a missing session_id keeps the old "sess-1". Numbers in
  // text fields are taken as their digits, so 42 becomes "42".
  const Case cases[] = {
      {R"({"expires_in": "600", "access_token": "a", "refresh_token": "r", "session_id": "s9"})", 600, "a", "r", "s9"},
      {R"({"expires_in": 600, "access_token": "a", "refresh_token": "r"})", 600, "a", "r", "sess-1"},
      {R"({"access_token": "a"})", 3600, "a", "", "sess-1"},
      {R"({"expires_in": "soon", "access_token": 42, "refresh_token": null})", 3600, "42", "", "sess-1"},
      {R"({"expires_in": 12.5, "session_id": 5})", 3600, "", "", "5"},
      {R"({"expires_in": " 90 "})", 90, "", "", "sess-1"},
      // Below the 30 s margin: the expiry lies in the past, so the next request renews first.
      {R"({"expires_in": 20, "access_token": "a", "refresh_token": "r"})", 20, "a", "r", "sess-1"},
  };
  core::StoredSession before = session(0);
  // session() leaves this empty for an account with tokens. It is filled here so that the check
  // for "" below proves the field was cleared.
  before.legacyToken = "old-legacy";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth);
    const core::StoredSession next = before.withTokens(Json::parse(c.auth));
    // The expiry is stored 30 s early: a lifetime of 600 s gives now + 570,000 ms, and one of 20 s
    // gives now - 10,000 ms.
    EXPECT_EQ(next.accessExpiresAt, manual.nowMillis() + c.lifetimeSeconds * 1000 - 30'000);
    EXPECT_EQ(next.accessToken, c.access);
    EXPECT_EQ(next.refreshToken, c.refresh);
    EXPECT_EQ(next.sessionId, c.sessionId);
    EXPECT_EQ(next.legacyToken, "");
    EXPECT_EQ(next.baseUrl, before.baseUrl);
    EXPECT_EQ(next.userId, "u7");
    EXPECT_EQ(next.name, "Lan");
    EXPECT_EQ(next.email, "lan@example.test");
    EXPECT_EQ(next.avatar, "a.png");
  }
  EXPECT_LT(before.withTokens(Json::parse(R"({"expires_in": 20})")).accessExpiresAt, manual.nowMillis());
}

TEST_F(SessionKeeperTest, TwoCallersNearExpiryShareOnePost) {
  // With 60 s left the token is inside the two-minute window in which ensureFresh renews. The loop
  // does not run between the two calls, so the second finds the first one's refresh under way and
  // has to join it.
  auto keeper = makeKeeper(session(60'000));
  std::vector<bool> results;
  keeper->ensureFresh([&](bool ok) { results.push_back(ok); });
  keeper->ensureFresh([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));

  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(keeper->refreshRequests(), 1);
  const auto posts = refreshPosts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["method"], "POST");
  EXPECT_EQ(posts[0]["body"], Json::parse(R"({"refresh_token": "ref-1"})"));
  // The refresh token in the body is the only credential sent; the access token that is running
  // out stays out of the headers.
  EXPECT_FALSE(posts[0]["headers"].contains("authorization"));
  EXPECT_EQ(posts[0]["headers"]["content-type"], "application/json");

  EXPECT_EQ(keeper->currentToken(), "acc-2");
  EXPECT_EQ(keeper->session().refreshToken, "ref-2");
  // The clock has not moved since the refresh, so the sum is exact: now + 3,570,000 ms.
  EXPECT_EQ(keeper->session().accessExpiresAt, manual.nowMillis() + 3600'000 - 30'000);
  EXPECT_EQ(keeper->lastRefreshStatus(), 200);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0], keeper->session());
  const auto credentials = keeper->credentials();
  EXPECT_EQ(credentials.baseUrl, server.baseUrl());
  EXPECT_EQ(credentials.userId, "u7");
  EXPECT_EQ(credentials.token, "acc-2");
  EXPECT_TRUE(endings.empty());
}

TEST_F(SessionKeeperTest, NoRenewalWhenNotDueForLegacyAccountsOrAfterTheEnd) {
  struct Case {
    const char* name;
    std::int64_t expiresInMs;
    bool withRefreshToken;
    bool ended;
  };
  const Case cases[] = {
      {"more than two minutes left", 120'001, true, false},
      {"legacy account", -1'000'000, false, false},
      {"session ended", -1'000'000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto keeper = makeKeeper(session(c.expiresInMs, c.withRefreshToken));
    if (c.ended) keeper->endSession("auth_required");
    std::optional<bool> ok;
    keeper->ensureFresh([&](bool result) { ok = result; });
    // Checked without running the loop: when nothing is to be renewed, ensureFresh calls back
    // before it returns. The true means that the caller may go on, not that a token was renewed,
    // which is why the ended session gives it as well.
    EXPECT_EQ(ok, true);
    EXPECT_EQ(keeper->refreshRequests(), 0);
    if (!c.withRefreshToken) {
      EXPECT_EQ(keeper->currentToken(), "legacy-1");
    }
  }
  // Exactly two minutes left is due.
  auto due = makeKeeper(session(120'000));
  std::optional<bool> ok;
  due->ensureFresh([&](bool result) { ok = result; });
  ASSERT_TRUE(pumpUntil([&] { return ok.has_value(); }));
  EXPECT_EQ(due->refreshRequests(), 1);

  // An answer that arrives after the end renews nothing.
  updates.clear();
  auto endedMeanwhile = makeKeeper(session(0));
  std::optional<bool> renewed;
  endedMeanwhile->refresh([&](bool result) { renewed = result; });
  // The refresh has already begun. Ending the session does not swallow its callback, which still
  // fires, but with false; the tokens in the answer are dropped and "acc-1" stays.
  endedMeanwhile->endSession("force_logout");
  ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
  EXPECT_FALSE(*renewed);
  EXPECT_EQ(endedMeanwhile->currentToken(), "acc-1");
  EXPECT_TRUE(updates.empty());

  // A refresh after the end gives false without a request.
  auto ended = makeKeeper(session(0));
  ended->endSession("auth_required");
  EXPECT_FALSE(refreshNow(*ended));
  EXPECT_EQ(ended->refreshRequests(), 0);
}

TEST_F(SessionKeeperTest, RefusedAnswersEndTheSessionOrLeaveItRunning) {
  struct Case {
    const char* name;
    int status;
    Json body;
    // The reason handed to the ending callback, or none where the session has to go on.
    std::optional<std::string> endedWith;
    int mismatches;
  };
  // In this table only a 401 ends the session. Its reason is the body's code, or "refresh_invalid"
  // when there is none, even if the body is plain text. The other answers fail this one refresh
  // and keep the session and its token; 403 and 404 also add one to the mismatch count.
  const Case cases[] = {
      {"401 with a code", 401, Json::parse(R"({"code": "refresh_reuse_detected"})"), "refresh_reuse_detected", 0},
      {"401 without a code", 401, Json::parse(R"({"message": "no"})"), "refresh_invalid", 0},
      {"401 with a text page", 401, "<h1>Unauthorized</h1>", "refresh_invalid", 0},
      {"server error", 503, Json::object(), std::nullopt, 0},
      {"200 without auth", 200, Json::parse(R"({"status": "success"})"), std::nullopt, 0},
      {"200 with auth not a map", 200, Json::parse(R"({"auth": "x"})"), std::nullopt, 0},
      {"403 counts as a mismatch", 403, Json::object(), std::nullopt, 1},
      {"404 counts as a mismatch", 404, Json::object(), std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    endings.clear();
    updates.clear();
    server.reset();
    server.script(Json::array({refreshRule(c.status, c.body)}));
    auto keeper = makeKeeper(session(0));
    EXPECT_FALSE(refreshNow(*keeper));
    EXPECT_EQ(keeper->lastRefreshStatus(), c.status);
    EXPECT_EQ(keeper->mismatchCount(), c.mismatches);
    EXPECT_EQ(keeper->currentToken(), "acc-1");
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(keeper->sessionEnded(), c.endedWith.has_value());
    if (c.endedWith) {
      EXPECT_EQ(endings, std::vector<std::string>{*c.endedWith});
      // Ended once: later ends and refreshes change nothing.
      keeper->endSession("auth_required");
      EXPECT_FALSE(refreshNow(*keeper));
      EXPECT_EQ(endings.size(), 1u);
    }
    // Still 1 in the 401 cases too, where a second refresh was asked for after the end: it gave
    // false without a post.
    EXPECT_EQ(keeper->refreshRequests(), 1);
  }
}

TEST_F(SessionKeeperTest, ThreeMismatchesInARowEndTheSession) {
  struct Case {
    const char* name;
    std::vector<int> statuses;
    bool ended;
    int mismatches;
  };
  // The third mismatch ends the session. In the third row the count runs 1, 2, 0, 1, 2, so four
  // mismatches in five answers do not end it. In the last row the 500 leaves the count alone: 1,
  // 1, 2, 3.
  const Case cases[] = {
      {"three 400", {400, 400, 400}, true, 3},
      {"mixed 400 403 404", {400, 403, 404}, true, 3},
      {"a renewal in between resets the count", {400, 400, 200, 400, 400}, false, 2},
      {"a server error does not reset it", {400, 500, 400, 400}, true, 3},
  };
  const Json renewed = Json::parse(R"({"auth": {"access_token": "acc-n", "refresh_token": "ref-1"}})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    endings.clear();
    server.reset();
    Json rules = Json::array();
    for (int status : c.statuses) rules.push_back(refreshRule(status, status == 200 ? renewed : Json::object()));
    server.script(rules);
    auto keeper = makeKeeper(session(0));
    for (int status : c.statuses) {
      // refresh, unlike ensureFresh, posts even when the token has plenty of time left. Without
      // that, the refreshes after the 200 in the third row would never reach the server.
      EXPECT_EQ(refreshNow(*keeper), status == 200);
      EXPECT_EQ(keeper->lastRefreshStatus(), status);
    }
    EXPECT_EQ(keeper->mismatchCount(), c.mismatches);
    EXPECT_EQ(keeper->sessionEnded(), c.ended);
    EXPECT_EQ(endings, c.ended ? std::vector<std::string>{"server_mismatch"} : std::vector<std::string>{});
  }
}

TEST_F(SessionKeeperTest, ConflictWaitsOnTheClockThenTriesOnceMore) {
  struct Case {
    const char* name;
    std::vector<int> statuses;
    bool renewed;
  };
  const Case cases[] = {
      {"409 then 200", {409, 200}, true},
      {"409 twice", {409, 409}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the posts recorded in the case before, which would otherwise be counted among the two
    // expected below.
    server.reset();
    Json rules = Json::array();
    for (int status : c.statuses) {
      // A 200 gets no rule: after the single 409 is used up, the server's own answer applies and
      // brings "acc-2".
      if (status != 200) rules.push_back(refreshRule(status));
    }
    server.script(rules);
    auto keeper = makeKeeper(session(0));
    std::optional<bool> result;
    keeper->refresh([&](bool renewed) { result = renewed; });
    int attempt = 0;
    for (int status : c.statuses) {
      if (status != 409) break;
      ++attempt;
      ASSERT_TRUE(pumpUntil([&] { return keeper->conflictWaitPending(); }));
      // The wait after a conflict is 900 ms. At 899 there is neither a new post nor a result; the
      // last millisecond lets the keeper go on. A second 409 is waited out in the same way, but
      // then gives false instead of a third post.
      manual.advance(899);
      EXPECT_EQ(keeper->refreshRequests(), attempt);
      EXPECT_FALSE(result.has_value());
      manual.advance(1);
    }
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.renewed);
    EXPECT_EQ(keeper->refreshRequests(), 2);
    const auto posts = refreshPosts();
    ASSERT_EQ(posts.size(), 2u);
    for (const Json& post : posts) EXPECT_EQ(post["body"]["refresh_token"], "ref-1");
    EXPECT_EQ(keeper->currentToken(), c.renewed ? "acc-2" : "acc-1");
    EXPECT_FALSE(keeper->sessionEnded());
  }
}

TEST_F(SessionKeeperTest, NoAnswerWithinFifteenSecondsKeepsTheSession) {
  // The 502 comes first to leave a status other than 0 behind. The 0 expected at the end then
  // shows that a refresh without an answer overwrites the old status.
  server.script(Json::array({refreshRule(502), {{"path", kRefreshPath}, {"silent", true}}}));
  auto keeper = makeKeeper(session(0));
  EXPECT_FALSE(refreshNow(*keeper));
  EXPECT_EQ(keeper->lastRefreshStatus(), 502);

  std::optional<bool> result;
  keeper->refresh([&](bool renewed) { result = renewed; });
  // Both waits are needed before the clock moves. If the timer were set only after the advance, it
  // would count from the later time, and 14,999 + 1 ms would not reach its end.
  ASSERT_TRUE(pumpUntil([&] { return refreshPosts().size() == 2; }));
  // The receive timer starts once the body is out.
  ASSERT_TRUE(pumpUntil([&] { return manual.pendingTimers() > 0; }));
  manual.advance(14'999);
  // One turn of the loop that does not block, so a time-out that came too early would show in the
  // next check.
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(result.has_value());
  manual.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_EQ(keeper->lastRefreshStatus(), 0);
  EXPECT_FALSE(keeper->sessionEnded());
  EXPECT_EQ(keeper->refreshRequests(), 2);
}

}  // namespace
}  // namespace qv::server
