// Ending sessions on the server: logout when an account signs out, signing out the other
// devices, and the texts for both and for a session the server ended.
#include "tests/app/auth/auth_test_support.h"

namespace qv::auth {
namespace {

using core::StoredSession;

constexpr const char* kLogoutPath = "/api/v1/app/auth/logout";
constexpr const char* kRevokePath = "/api/v1/app/auth/sessions/revoke-others";

// Adds the one step the logout tests share. Everything else comes from AuthTest: a scripted
// server, a service on this thread's context, and a manual clock that moves only when a test
// advances it.
class SessionTest : public AuthTest {
 protected:
  // The callback carries no result, so this waits only for completion and callers judge the
  // outcome from server.requests(). ASSERT_TRUE returns from this helper alone, so after a
  // time-out the calling test still runs on.
  void logout(const StoredSession& account) {
    bool done = false;
    service->logout(account, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }
};

TEST_F(SessionTest, LogoutSendsTheRefreshTokenWithTheAccessToken) {
  const StoredSession account = deviceAccount();
  logout(account);
  Json request = onlyRequest();
  EXPECT_EQ(request["method"], "POST");
  EXPECT_EQ(request["path"], kLogoutPath);
  EXPECT_EQ(request["headers"]["authorization"], "Bearer access-secret-1");
  EXPECT_EQ(request["headers"]["content-type"], "application/json");
  // The whole object is compared, so an added field would fail here. Logout identifies the session
  // by its refresh token alone, while revoking also sends session_id.
  EXPECT_EQ(request["body"], Json({{"refresh_token", "refresh-secret-1"}}));
}

TEST_F(SessionTest, LogoutWithoutARefreshTokenSendsNothing) {
  StoredSession account = deviceAccount();
  account.refreshToken.clear();
  // The account still holds an access token and a legacy token, which shows that neither of them
  // is enough to cause a request. The helper also requires the callback to run although nothing is
  // sent.
  account.legacyToken = "legacy";
  logout(account);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SessionTest, LogoutIgnoresRefusalsAndUnreachableServers) {
  answer(kLogoutPath, 500, {{"status", "error"}});
  logout(deviceAccount());
  StoredSession elsewhere = deviceAccount();
  // Nothing is meant to listen on this port, so the second logout fails at the connection, where
  // the first one fails by an HTTP status. Both must still call back.
  elsewhere.baseUrl = "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/";
  logout(elsewhere);
  // Only the first logout could reach this server, so a count of one also rules out a retry after
  // the 500.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(SessionTest, LogoutGivesUpAfterFiveSecondsOfSilence) {
  server.script(Json::array({{{"path", kLogoutPath}, {"silent", true}}}));
  bool done = false;
  // The logout() helper cannot be used here: it waits for the callback, which comes only after
  // this test has moved the clock.
  service->logout(deviceAccount(), [&] { done = true; });
  while (server.requests().empty()) drainContext();
  // The request having arrived does not prove that the time-out is set. Advancing before the timer
  // exists would count its five seconds from the later time, and the last step below would not
  // reach it.
  ASSERT_TRUE(pumpUntil([&] { return clock_.pendingTimers() > 0; }));
  // 4,999 ms and then 1 ms more bracket the limit exactly: still waiting just before 5,000 ms,
  // finished at it.
  clock_.advance(4'999);
  drainContext();
  EXPECT_FALSE(done);
  clock_.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return done; }));
}

TEST_F(SessionTest, ALogoutStillLeavesWhenTheCallerDropsTheService) {
  // Sign-out makes a service for this one call and lets go of it at once.
  bool done = false;
  // A weak pointer watches the service without keeping it alive, so it can show later whether the
  // last owner let go.
  std::weak_ptr<AuthService> weak = service;
  service->logout(deviceAccount(), [&] { done = true; });
  // This drops the fixture's own reference while the request is under way. From here only the
  // pending call can keep the service alive until its answer.
  service.reset();
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_EQ(server.requests().size(), 1u);
  // Work still queued on the context may hold a reference after the callback has run. Draining
  // lets it go before the check that nothing retains the service.
  drainContext();
  EXPECT_TRUE(weak.expired());
}

TEST_F(SessionTest, RevokingSendsTheSessionWithTheAccessToken) {
  auto result = revoke(deviceAccount());
  ASSERT_TRUE(result.ok()) << result.failureText();
  // No rule is scripted in this test, so the 2 comes from the test server's own answer to this
  // path.
  EXPECT_EQ(*result.value, 2);
  Json request = onlyRequest();
  EXPECT_EQ(request["path"], kRevokePath);
  EXPECT_EQ(request["headers"]["authorization"], "Bearer access-secret-1");
  EXPECT_EQ(request["headers"]["content-type"], "application/json");
  EXPECT_EQ(request["body"], Json({{"refresh_token", "refresh-secret-1"}, {"session_id", "sess-7"}}));
}

TEST_F(SessionTest, EveryRevokeAnswerGivesItsCountOrText) {
  struct Case {
    const char* name;
    int status;
    Json body;
    // Two levels tell three outcomes apart. An empty outer optional is a refusal, a filled outer
    // with an empty inner is a success without a usable count, and a filled inner is the count. In
    // the table std::nullopt empties the outer one, while std::optional<int>() fills it with an
    // empty inner one.
    std::optional<std::optional<int>> count;  // none: a failure with text
    std::string text;                          // what the page shows
  };
  // The body's status field decides the outcome, not the HTTP code: a 500 with an empty object
  // counts as success, and a 200 with status "error" as a refusal. A count must be a JSON number,
  // so 2.0 gives 2 but "3" gives none.
  const std::vector<Case> cases = {
      {"three revoked", 200, {{"status", "success"}, {"revoked", 3}}, 3, "Đã đăng xuất 3 thiết bị khác."},
      {"a fractional count", 200, {{"revoked", 2.0}}, 2, "Đã đăng xuất 2 thiết bị khác."},
      {"none revoked", 200, {{"revoked", 0}}, 0, "Đã đăng xuất 0 thiết bị khác."},
      {"empty object", 200, Json::object(), std::optional<int>(), "Đã đăng xuất các thiết bị khác."},
      {"count as text", 200, {{"revoked", "3"}}, std::optional<int>(), "Đã đăng xuất các thiết bị khác."},
      {"not JSON", 200, "<html>ok</html>", std::optional<int>(), "Đã đăng xuất các thiết bị khác."},
      {"a server error without a status", 500, Json::object(), std::optional<int>(),
       "Đã đăng xuất các thiết bị khác."},
      {"refused with a message", 403, {{"status", "error"}, {"message", "Phiên không hợp lệ"}, {"revoked", 1}},
       std::nullopt, "Không thực hiện được: Phiên không hợp lệ"},
      {"refused with 200", 200, {{"status", "error"}, {"message", "Không cho phép"}}, std::nullopt,
       "Không thực hiện được: Không cho phép"},
      {"refused without a message", 400, {{"status", "error"}}, std::nullopt,
       "Không thực hiện được: Không thu hồi được"},
  };
  for (const Case& c : cases) {
    // Names the running case in every failure message below, since all cases share the same lines.
    SCOPED_TRACE(c.name);
    answer(kRevokePath, c.status, c.body);
    auto result = revoke(deviceAccount());
    if (c.count) {
      ASSERT_TRUE(result.ok()) << result.failureText();
      EXPECT_EQ(*result.value, *c.count);
      EXPECT_EQ(revokedSessionsText(*result.value), c.text);
    } else {
      // A refusal arrives in failure and not in error, which is where a call without an answer
      // puts its text.
      ASSERT_TRUE(result.failure.has_value());
      EXPECT_EQ(revokeFailureText(result.failure->message), c.text);
    }
  }
}

TEST_F(SessionTest, RevokingWithoutDeviceSignInSendsNothing) {
  StoredSession account = deviceAccount();
  account.refreshToken.clear();
  auto result = revoke(account);
  ASSERT_TRUE(result.failure.has_value());
  // The service itself produces this failure, in the same field as a server's refusal, so callers
  // need no separate branch for it.
  EXPECT_EQ(result.failure->message, "Phiên này chưa dùng đăng nhập thiết bị — không thu hồi được.");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SessionTest, ARevokeWithoutAnAnswerFailsWithTheTransportsOwnText) {
  StoredSession account = deviceAccount();
  account.baseUrl = "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/";
  auto result = revoke(account);
  ASSERT_FALSE(result.ok());
  // With no answer there is no refusal to report: failure stays empty and error holds the
  // transport's text. A caller that checked only failure would miss this case.
  EXPECT_FALSE(result.failure.has_value());
  ASSERT_TRUE(result.error.has_value());
  EXPECT_NE(result.error->find("connection error"), std::string::npos) << *result.error;
  // The error text is meant to be readable by people, so neither token of the request may appear
  // in it.
  for (const char* secret : {"access-secret-1", "refresh-secret-1"}) {
    EXPECT_EQ(result.error->find(secret), std::string::npos);
  }
}

TEST_F(SessionTest, ARevokeGivesUpAfterTenSecondsOfSilence) {
  server.script(Json::array({{{"path", kRevokePath}, {"silent", true}}}));
  std::optional<AuthResult<std::optional<int>>> slot;
  // Called directly because revoke() would wait for the slot before the clock could be moved.
  service->revokeOtherSessions(deviceAccount(), [&](auto r) { slot = std::move(r); });
  while (server.requests().empty()) drainContext();
  ASSERT_TRUE(pumpUntil([&] { return clock_.pendingTimers() > 0; }));
  // The limit here is 10,000 ms, twice that of logout, and is bracketed in the same way by 9,999
  // ms and 1 ms more.
  clock_.advance(9'999);
  drainContext();
  EXPECT_FALSE(slot.has_value());
  clock_.advance(1);
  auto result = awaitSlot(slot);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_NE(result.error->find("receive time-out"), std::string::npos) << *result.error;
}

TEST_F(SessionTest, ARedirectElsewhereNeverCarriesTheTokens) {
  test::TestServer elsewhere;
  server.script(Json::array({{{"path", kRevokePath},
                              {"status", 302},
                              {"body", Json::object()},
                              {"headers", {{"Location", elsewhere.url("collect")}}}}}));
  // The result is ignored on purpose. The test holds whether the redirect is followed or not,
  // because with no request at the second server the loop below has nothing to check.
  revoke(deviceAccount());
  for (const Json& request : elsewhere.requests()) {
    EXPECT_FALSE(request["headers"].contains("authorization"));
    // Both test tokens contain the word "secret", so one search over the whole recorded request
    // covers the path, headers and body for either of them.
    EXPECT_EQ(request.dump().find("secret"), std::string::npos) << request.dump();
  }
}

TEST(SessionTexts, AnEndedSessionsReasonPicksItsMessage) {
  const std::string mismatch =
      "Máy chủ hiện tại không nhận phiên đăng nhập này (có thể app đang trỏ sai địa chỉ máy chủ). Vui lòng kiểm tra "
      "máy chủ và đăng nhập lại.";
  const std::string abnormal =
      "Phát hiện phiên đăng nhập bất thường, đã thoát để bảo vệ tài khoản. Vui lòng đăng nhập lại.";
  const std::string ended =
      "Phiên đăng nhập đã bị thoát (đăng xuất từ thiết bị khác hoặc quản trị viên). Vui lòng đăng nhập lại.";
  const std::string expired = "Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.";
  // Reasons are matched whole, not by prefix: "server_mismatch_2" falls to the expired text.
  // Unknown and empty reasons do the same, so a reason added on the server still gives the user a
  // message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"server_mismatch", mismatch},
      {"server_mismatch_2", expired},
      {"refresh_reuse_detected", abnormal},
      {"token_revoked", ended},
      {"single_device", ended},
      {"device_limit", ended},
      {"revoked_reuse", abnormal},
      {"refresh_invalid", expired},
      {"auth_required", expired},
      {"", expired},
  };
  for (const auto& [reason, text] : cases) EXPECT_EQ(sessionEndReasonText(reason), text) << reason;
}

}  // namespace
}  // namespace qv::auth
