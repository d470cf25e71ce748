// QR login tickets against the scripted server: creating one (its request, lifetime and
// refusals) and every state a poll can report.
#include "tests/app/auth/auth_test_support.h"

namespace qv::auth {
namespace {

using core::StoredSession;

constexpr const char* kCreatePath = "/api/v1/app/auth/qr/create";
constexpr const char* kPollPath = "/api/v1/app/auth/qr/poll";

using QrTest = AuthTest;

TEST_F(QrTest, CreatingSendsTheDeviceFieldsAsJson) {
  auto result = createTicket();
  ASSERT_TRUE(result.ok()) << result.failureText();

  Json request = onlyRequest();
  EXPECT_EQ(request["method"], "POST");
  EXPECT_EQ(request["path"], kCreatePath);
  EXPECT_EQ(request["headers"]["content-type"], "application/json");
  // The same five fields the password form carries, here as a JSON object. Comparing objects
  // ignores the order of the keys, unlike the check of the form.
  const Json expected = {{"auth_v2", "1"},
                         {"device_id", kDeviceId},
                         {"device_name", loginDeviceName()},
                         {"platform", "linux"},
                         {"app_version", core::kAppVersion}};
  EXPECT_EQ(request["body"], expected);
}

TEST_F(QrTest, ATicketEncodesTheServerAndLivesAsLongAsTheAnswerSays) {
  // Read once, before any ticket is made. The expected expiry times hold because the clock is not
  // advanced between here and the calls.
  const std::int64_t now = clock_.nowMillis();
  struct Case {
    const char* name;
    Json body;
    QrTicket expected;
  };
  // The lifetime is in seconds and defaults to 120 when the answer gives none. It is added in
  // full, 3600 becoming 3,600,000 ms, without the 30 seconds a session's expiry loses. Numeric
  // tokens are turned into text, so 123 ends up in the address as "123". A null body marks the row
  // that uses the fixture.
  const std::vector<Case> cases = {
      {"fixture", nullptr, {base() + "app-qr-login?t=qr-fixture-token", "poll-fixture-token", now + 120'000}},
      {"no lifetime: two minutes", {{"qr_token", "q1"}, {"poll_token", "p1"}},
       {base() + "app-qr-login?t=q1", "p1", now + 120'000}},
      {"an hour", {{"qr_token", "q2"}, {"poll_token", "p2"}, {"expires_in", 3600}},
       {base() + "app-qr-login?t=q2", "p2", now + 3'600'000}},
      {"tokens as numbers", {{"qr_token", 123}, {"poll_token", 456}, {"expires_in", 30}},
       {base() + "app-qr-login?t=123", "456", now + 30'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty script leaves the answer to the server's fixture.
    if (c.body.is_null()) server.script(Json::array());
    else answer(kCreatePath, 200, c.body);
    auto result = createTicket();
    ASSERT_TRUE(result.ok()) << result.failureText();
    EXPECT_EQ(*result.value, c.expected);
  }
}

TEST_F(QrTest, ARefusedTicketGivesItsText) {
  const std::string none = "Không tạo được mã QR.";
  struct Case {
    const char* name;
    int status;
    Json body;
    std::string text;
  };
  // A 404 means the server has no QR login, and its fixed text wins over any message sent along.
  // Otherwise the server's message is used, even with status 500 and a qr_token in the body. The
  // general text covers bodies without a message and those that are not objects.
  const std::vector<Case> cases = {
      {"not supported", 404, {{"message", "ignored"}}, "Máy chủ chưa hỗ trợ đăng nhập bằng QR. Hãy dùng mật khẩu."},
      {"no ticket, with a message", 200, {{"message", "Thiết bị bị chặn"}}, "Thiết bị bị chặn"},
      {"no ticket, no message", 200, Json::object(), none},
      {"server error with a message", 500, {{"qr_token", "q"}, {"message", "Lỗi nội bộ"}}, "Lỗi nội bộ"},
      {"server error page", 502, "<html>Bad Gateway</html>", none},
      {"a list", 200, Json::array({1}), none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(kCreatePath, c.status, c.body);
    auto result = createTicket();
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->message, c.text);
  }
}

TEST_F(QrTest, ATicketWithoutAnAnswerGivesTheConnectionText) {
  // A port without a listener: the call gets no answer at all, which is reported with the same
  // text as for a password login.
  auto result = createTicket("http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/");
  ASSERT_TRUE(result.failure.has_value());
  EXPECT_EQ(result.failure->message, "Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.");
}

TEST_F(QrTest, APollSendsItsTicketsPollToken) {
  // The ticket is built by hand, so no create request goes out and the poll is the one request
  // recorded.
  QrTicket ticket{base() + "app-qr-login?t=q", "poll-77", clock_.nowMillis() + 120'000};
  EXPECT_EQ(poll(ticket).phase, QrPhase::waiting);
  Json request = onlyRequest();
  EXPECT_EQ(request["path"], kPollPath);
  EXPECT_EQ(request["headers"]["content-type"], "application/json");
  // The poll identifies itself by the poll token alone; the token inside the QR address is not
  // sent.
  EXPECT_EQ(request["body"], Json({{"poll_token", "poll-77"}}));
}

TEST_F(QrTest, EveryPollAnswerGivesItsPhase) {
  const Json tokens = {{"access_token", "a-9"}, {"refresh_token", "r-9"}, {"expires_in", 900}, {"session_id", "s-9"}};
  // The profile has a phone number and no e-mail, so the phone takes the e-mail's place. The
  // expiry follows the password login's rule: 900 seconds less 30, or now + 870,000 ms.
  StoredSession approved;
  approved.baseUrl = base();
  approved.userId = "9";
  approved.name = "Hà";
  approved.email = "+84901234567";
  approved.avatar = "https://cdn.example.vn/9.png";
  approved.accessToken = "a-9";
  approved.refreshToken = "r-9";
  approved.accessExpiresAt = clock_.nowMillis() + 900'000 - 30'000;
  approved.sessionId = "s-9";
  // A profile with nothing but an id is enough. Name, e-mail and avatar stay empty, since a QR
  // login has no typed address to fall back on.
  StoredSession bare;
  bare.baseUrl = base();
  bare.userId = "10";
  bare.accessToken = "a-9";
  bare.refreshToken = "r-9";
  bare.accessExpiresAt = approved.accessExpiresAt;
  bare.sessionId = "s-9";

  // A default-constructed result means waiting with no person and no session, the outcome for
  // every answer that says nothing definite.
  const QrPollResult waiting{};
  const QrPollResult expired{QrPhase::expired, std::nullopt, std::nullopt, std::nullopt};
  struct Case {
    const char* name;
    int status;
    Json body;
    QrPollResult expected;
  };
  // The order of the checks matters. A body that is not an object means waiting, even with 410.
  // After that, status 410 or a code of qr_expired or qr_used ends the ticket before the state is
  // read, so an "approved" beside a 410 gives no session. An approval lacking a token set, a
  // profile or a user id also counts as expired, because no session can be made from it. A scan
  // whose "user" is not an object is still a scan, without name or picture.
  const std::vector<Case> cases = {
      {"pending", 200, {{"state", "pending"}}, waiting},
      {"no state", 200, Json::object(), waiting},
      {"not an object", 200, Json::array({"approved"}), waiting},
      {"text body, even with 410", 410, "gone", waiting},
      {"410 whatever the object says", 410, {{"state", "approved"}, {"auth", tokens}, {"profile", {{"id", 9}}}},
       expired},
      {"code qr_expired", 200, {{"code", "qr_expired"}, {"state", "scanned"}}, expired},
      {"code qr_used", 400, {{"code", "qr_used"}}, expired},
      {"scanned with the person", 200,
       {{"state", "scanned"}, {"user", {{"name", "Hà"}, {"image", "https://cdn.example.vn/9.png"}}}},
       {QrPhase::scanned, "Hà", "https://cdn.example.vn/9.png", std::nullopt}},
      {"scanned without a person", 200, {{"state", "scanned"}, {"user", "Hà"}},
       {QrPhase::scanned, std::nullopt, std::nullopt, std::nullopt}},
      {"rejected", 200, {{"state", "rejected"}}, {QrPhase::rejected, std::nullopt, std::nullopt, std::nullopt}},
      {"approved with a phone instead of an e-mail", 200,
       {{"state", "approved"},
        {"auth", tokens},
        {"profile", {{"id", 9}, {"name", "Hà"}, {"phone", "+84901234567"}, {"image", "https://cdn.example.vn/9.png"}}}},
       {QrPhase::approved, std::nullopt, std::nullopt, approved}},
      {"approved with a bare profile", 200, {{"state", "approved"}, {"auth", tokens}, {"profile", {{"id", "10"}}}},
       {QrPhase::approved, std::nullopt, std::nullopt, bare}},
      {"approved without a token set", 200, {{"state", "approved"}, {"profile", {{"id", 9}}}}, expired},
      {"approved without a user id", 200, {{"state", "approved"}, {"auth", tokens}, {"profile", {{"id", ""}}}},
       expired},
      {"approved without a profile", 200, {{"state", "approved"}, {"auth", tokens}}, expired},
  };
  // One ticket serves all rows: each result depends on the answer, and the clock stands still well
  // before the ticket's end.
  const QrTicket ticket{base() + "app-qr-login?t=q", "p", clock_.nowMillis() + 120'000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(kPollPath, c.status, c.body);
    EXPECT_EQ(poll(ticket), c.expected);
  }
}

TEST_F(QrTest, APollWithoutAnAnswerIsStillWaiting) {
  // The address "x" is no real one; polling does not use it. An unreachable server gives waiting
  // and not an error, so a short network break does not end a ticket that is still valid.
  const QrTicket ticket{"x", "p", clock_.nowMillis() + 120'000};
  EXPECT_EQ(poll(ticket, "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/"), QrPollResult{});
}

TEST(QrTexts, PhasesThatStopTheCodeHaveALine) {
  EXPECT_EQ(qrPhaseText(QrPhase::expired), "Mã QR đã hết hạn");
  EXPECT_EQ(qrPhaseText(QrPhase::rejected), "Đã từ chối trên điện thoại");
  EXPECT_EQ(qrPhaseText(QrPhase::scanned), "Xác nhận trên điện thoại…");
  // No text for these two: while waiting the code itself is what the user needs, and an approval
  // comes with a session instead of a message.
  EXPECT_EQ(qrPhaseText(QrPhase::waiting), std::nullopt);
  EXPECT_EQ(qrPhaseText(QrPhase::approved), std::nullopt);
}

}  // namespace
}  // namespace qv::auth
