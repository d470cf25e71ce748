// Password login against the scripted server: the form as it leaves, every answer shape and
// its result, the calls that get no answer, and the texts in both languages.
#include <glib/gstdio.h>

#include "app/core/core_language.h"
#include "app/core/core_network_failure_text.h"
#include "tests/app/auth/auth_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::auth {
namespace {

using core::StoredSession;

constexpr const char* kLoginPath = "/api/v1/app/api";

// What the login gives: a session, a failure text, or another error's text.
struct Expected {
  // The conversion is implicit so that a table row can write {legacy} where an Expected is wanted.
  Expected(StoredSession s) : session(std::move(s)) {}  // NOLINT: tables read better without the name
  // The leading nullopt carries no value; it picks this constructor over the one for a session.
  // With other set to true the result is an error without an auth failure, and its text is not
  // compared.
  Expected(std::nullopt_t, std::string text, bool other = false) : failure(std::move(text)), otherError(other) {}
  std::optional<StoredSession> session;
  std::string failure;
  bool otherError = false;
};

// Adds to AuthTest the expected values that several tests share. The server, the service and the
// hand-driven clock come from the base fixture.
class LoginTest : public AuthTest {
 protected:
  // The session an accepted login makes before any token set is applied.
  StoredSession plainSession(const std::string& userId) const {
    StoredSession s;
    s.baseUrl = base();
    s.userId = userId;
    return s;
  }
  // The stored expiry lies 30 seconds before the one the server grants, so a token is treated as
  // expired while it still has a little time left. 3600 seconds give now + 3,570,000 ms. The
  // result matches the login's own value as long as the clock is not advanced in between.
  std::int64_t expiryIn(std::int64_t seconds) { return clock_.nowMillis() + seconds * 1000 - 30'000; }
};

TEST_F(LoginTest, TheFormCarriesNineFieldsInOrderToTheLoginPath) {
  // The login name is trimmed, the password goes exactly as typed, even with blanks and signs
  // that the form encoding must escape.
  const std::string password = "  p@ss w&rd=+%ü ";
  auto result = login("  lan@example.vn \t", password);
  ASSERT_TRUE(result.ok()) << result.failureText();

  Json request = onlyRequest();
  EXPECT_EQ(request["method"], "POST");
  EXPECT_EQ(request["path"], kLoginPath);
  EXPECT_EQ(request["headers"]["content-type"], "application/x-www-form-urlencoded");
  EXPECT_EQ(request["headers"]["accept"], "application/json");
  ASSERT_TRUE(request.contains("text")) << request.dump();
  // A list of pairs rather than a map, so that the order of the fields counts and a repeated one
  // would show. The body is decoded before comparing, so the password is checked against what was
  // typed and not against one particular way of escaping it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"email", "lan@example.vn"},
      {"password", password},
      {"device", "app"},
      {"action", "login"},
      {"auth_v2", "1"},
      {"device_id", kDeviceId},
      {"device_name", loginDeviceName()},
      {"platform", "linux"},
      {"app_version", core::kAppVersion},
  };
  EXPECT_EQ(decodeForm(request["text"].get<std::string>()), expected);
}

TEST_F(LoginTest, TheDeviceFieldsAreSharedWithTheQrTicket) {
  // These are the last five fields of the login form without the address, password, device and
  // action. Both sign-in ways use them, so a change to buildLoginBody reaches the QR request too.
  const FormFields expected = {{"auth_v2", "1"},
                               {"device_id", kDeviceId},
                               {"device_name", loginDeviceName()},
                               {"platform", "linux"},
                               {"app_version", core::kAppVersion}};
  EXPECT_EQ(service->buildLoginBody(), expected);
}

TEST_F(LoginTest, TheDeviceNameCarriesTheHostName) {
  EXPECT_EQ(loginDeviceName(), std::string("Quorvel Desktop (") + g_get_host_name() + ")");
  EXPECT_EQ(loginDeviceNameFor("bàn-làm-việc"), "Quorvel Desktop (bàn-làm-việc)");
  // With an empty or null host name the parentheses go as well, instead of leaving an empty pair.
  EXPECT_EQ(loginDeviceNameFor(""), "Quorvel Desktop");
  EXPECT_EQ(loginDeviceNameFor(nullptr), "Quorvel Desktop");
}

TEST_F(LoginTest, TheFixtureLoginGivesASessionWithItsTokenSet) {
  // No answer is scripted here, so the server replies from its fixture.
  auto result = login("lan@example.vn", "secret");
  ASSERT_TRUE(result.ok()) << result.failureText();
  StoredSession expected = plainSession("42");
  expected.name = "Lan Nguyễn";
  expected.email = "lan@example.vn";
  expected.avatar = "https://cdn.example.vn/avatars/42.png";
  expected.accessToken = "fixture-access-token";
  expected.refreshToken = "fixture-refresh-token";
  expected.accessExpiresAt = expiryIn(3600);
  expected.sessionId = "sess-42";
  EXPECT_EQ(*result.value, expected);
  EXPECT_TRUE(result.value->isUsable());
}

TEST_F(LoginTest, EveryAnswerShapeGivesItsSessionOrText) {
  const std::string noSession = "Máy chủ không cấp phiên đăng nhập. Vui lòng thử lại.";
  const std::string badUser = "Máy chủ trả về dữ liệu người dùng không hợp lệ.";
  const std::string refused = "Đăng nhập không thành công, vui lòng kiểm tra tài khoản và mật khẩu.";
  // Wraps a user record the way the server does, in two levels of "data": the outer one holds the
  // status, the inner one the user. The fields in extra are merged next to the status, which is
  // where the token set "auth" belongs, not inside the user.
  auto envelope = [](Json user, Json extra = Json::object()) {
    Json data = {{"status", "success"}, {"data", std::move(user)}};
    data.update(extra);
    return Json{{"data", data}};
  };
  // The lifetime is text and the session id a number on purpose: both have to be accepted and end
  // up as 600 seconds and "9".
  const Json tokens = {{"access_token", "a-1"}, {"refresh_token", "r-1"}, {"expires_in", "600"}, {"session_id", 9}};

  StoredSession legacy = plainSession("7");
  legacy.name = "Minh";
  legacy.email = "minh@example.vn";
  legacy.legacyToken = "legacy-7";
  // The record still carries the older token "legacy-7", but once a token set arrives that field
  // must be empty, so the session holds one kind of credential.
  StoredSession withSet = legacy;
  withSet.legacyToken = "";
  withSet.accessToken = "a-1";
  withSet.refreshToken = "r-1";
  withSet.accessExpiresAt = expiryIn(600);
  withSet.sessionId = "9";
  // With no e-mail in the record, the address typed into the form is used. An id of 0 is a real id
  // and must not be taken for a missing one.
  StoredSession zeroId = plainSession("0");
  zeroId.email = "typed@example.vn";
  zeroId.legacyToken = "t";
  // Here the record has an e-mail that is empty. It counts as given, so the typed address does not
  // replace it.
  StoredSession emptyEmail = plainSession("5");
  emptyEmail.legacyToken = "t";
  // The record has no "image", so the picture comes from "avatar".
  StoredSession fromAvatar = plainSession("6");
  fromAvatar.email = "typed@example.vn";
  fromAvatar.avatar = "https://cdn.example.vn/a.png";
  fromAvatar.legacyToken = "t";

  // Serves twice, as an object and dumped to text, since the user record may arrive either way and
  // must give the same session.
  const Json minh = {{"id", "7"}, {"name", "Minh"}, {"email", "minh@example.vn"}, {"tokenLoginApp", "legacy-7"}};
  struct Case {
    const char* name;
    int status;
    Json body;
    Expected expected;
  };
  // Success needs status 200 and the exact word "success"; 201 or "Success" is refused. The texts
  // "__secure__" and "null" in the older token field are markers, not tokens, and a set without a
  // refresh token counts as none. For refusals the envelope's message comes before the top-level
  // one and is passed on with its blanks, while a message of blanks alone falls back to the text
  // for the status.
  const std::vector<Case> cases = {
      {"user record as a map, older token only", 200, envelope(minh), {legacy}},
      {"user record as JSON text", 200, envelope(minh.dump()), {legacy}},
      {"token set replaces the older token", 200, envelope(minh, {{"auth", tokens}}), {withSet}},
      {"secure marker without a token set", 200,
       envelope({{"id", "7"}, {"tokenLoginApp", "__secure__"}}), {std::nullopt, noSession}},
      {"null marker without a token set", 200, envelope({{"id", "7"}, {"tokenLoginApp", "null"}}),
       {std::nullopt, noSession}},
      {"no token at all", 200, envelope({{"id", "7"}}), {std::nullopt, noSession}},
      {"token set without a refresh token", 200,
       envelope({{"id", "7"}}, {{"auth", {{"access_token", "a-1"}, {"refresh_token", ""}}}}),
       {std::nullopt, noSession}},
      {"id 0 is a user", 200, envelope({{"id", 0}, {"tokenLoginApp", "t"}}), {zeroId}},
      {"empty id", 200, envelope({{"id", ""}, {"tokenLoginApp", "t"}}), {std::nullopt, badUser}},
      {"missing id", 200, envelope({{"name", "x"}, {"tokenLoginApp", "t"}}), {std::nullopt, badUser}},
      {"user record is a list", 200, envelope(Json::array({1, 2})), {std::nullopt, badUser}},
      {"present but empty e-mail stays empty", 200, envelope({{"id", 5}, {"email", ""}, {"tokenLoginApp", "t"}}),
       {emptyEmail}},
      {"avatar when there is no image", 200,
       envelope({{"id", 6}, {"avatar", "https://cdn.example.vn/a.png"}, {"tokenLoginApp", "t"}}), {fromAvatar}},
      {"user record text that is not JSON", 200, envelope("{not json"), {std::nullopt, "", true}},
      {"refused with the envelope's message", 200,
       {{"data", {{"status", "error"}, {"message", " Sai mật khẩu "}}}, {"message", "ignored"}},
       {std::nullopt, " Sai mật khẩu "}},
      {"refused without any message", 200, {{"data", {{"status", "failed"}}}}, {std::nullopt, refused}},
      {"success in another letter case", 200, {{"data", {{"status", "Success"}, {"data", minh}}}},
       {std::nullopt, refused}},
      {"401 with only a top-level message", 401, {{"message", "Tài khoản bị khoá"}},
       {std::nullopt, "Tài khoản bị khoá"}},
      {"a message of blanks counts as none", 401, {{"message", "   "}}, {std::nullopt, refused}},
      {"a success envelope with another status", 201, envelope(minh), {std::nullopt, refused}},
      {"404 without message", 404, "Not Found",
       {std::nullopt, "Không tìm thấy API đăng nhập — địa chỉ máy chủ có đúng không?"}},
      {"429 without message", 429, Json::object(),
       {std::nullopt, "Đăng nhập sai quá nhiều lần, vui lòng thử lại sau."}},
      {"499 without message", 499, Json::object(), {std::nullopt, refused}},
      {"500 without message", 500, Json::object(), {std::nullopt, "Máy chủ đang lỗi (500), vui lòng thử lại sau."}},
      {"503 with an HTML page", 503, "<html>Service Unavailable</html>",
       {std::nullopt, "Máy chủ đang lỗi (503), vui lòng thử lại sau."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(kLoginPath, c.status, c.body);
    // The typed address differs from those in the records, so the expected sessions show whether
    // an e-mail came from the server or from the form.
    auto result = login("typed@example.vn", "pw-secret");
    if (c.expected.session) {
      ASSERT_TRUE(result.ok()) << result.failureText();
      EXPECT_EQ(*result.value, *c.expected.session);
    } else if (c.expected.otherError) {
      // User text that cannot be parsed is reported as another kind of error: the result is not ok
      // and has a text, but the auth failure itself stays empty.
      ASSERT_FALSE(result.ok());
      EXPECT_FALSE(result.failure.has_value());
      EXPECT_FALSE(result.failureText().empty());
    } else {
      ASSERT_TRUE(result.failure.has_value());
      EXPECT_EQ(result.failure->message, c.expected.failure);
    }
    // Whatever the outcome, the password must not turn up in a text that may be shown or logged.
    EXPECT_EQ(result.failureText().find("pw-secret"), std::string::npos);
  }
}

TEST_F(LoginTest, AnEmptyLoginOrPasswordSendsNothing) {
  struct Case {
    const char* login;
    // The login " \t " is empty once trimmed and counts as missing. None of the rows has a
    // password of blanks, since passwords are not trimmed.
    const char* password;
  } cases[] = {{"", "pw"}, {" \t ", "pw"}, {"lan@example.vn", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.login + "' / '" + c.password + "'");
    auto result = login(c.login, c.password);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->message, "Vui lòng nhập tài khoản và mật khẩu.");
  }
  // Checked after the loop, so it covers all four inputs: they are turned away before a connection
  // is used.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginTest, ARefusedConnectionGivesTheConnectionText) {
  // Nothing listens on this port, so the connection is refused at once and the test does not wait
  // for a timeout.
  auto result = login("lan@example.vn", "pw", "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/");
  ASSERT_TRUE(result.failure.has_value());
  EXPECT_EQ(result.failure->message, "Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.");
}

TEST_F(LoginTest, AServerThatNeverAnswersTimesOutAfterThirtySeconds) {
  // The scripted entry takes the request and sends no answer, which leaves the receive limit as
  // the one way for the call to end.
  server.script(Json::array({{{"path", kLoginPath}, {"silent", true}}}));
  std::optional<AuthResult<StoredSession>> slot;
  service->login(base(), "lan@example.vn", "pw", [&](auto r) { slot = std::move(r); });
  while (server.requests().empty()) drainContext();
  // The receive limit is armed once the request has been written.
  ASSERT_TRUE(pumpUntil([&] { return clock_.pendingTimers() > 0; }));
  // One millisecond short of the limit. The context is drained afterwards so that a timer firing
  // too early would have delivered its result before the check.
  clock_.advance(29'999);
  drainContext();
  EXPECT_FALSE(slot.has_value());

  // Completes the 30,000 ms. The time is simulated, so the test does not really wait half a
  // minute.
  clock_.advance(1);
  auto result = awaitSlot(slot);
  ASSERT_TRUE(result.failure.has_value());
  EXPECT_EQ(result.failure->message, "Máy chủ không phản hồi. Kiểm tra lại địa chỉ hoặc mạng.");
}

// A self-signed certificate for 127.0.0.1 in dir (key.pem, cert.pem), made with openssl.
void makeSelfSignedCertificate(const std::string& dir) {
  const std::string key = dir + "/key.pem";
  const std::string cert = dir + "/cert.pem";
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), &error,
      "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
      "subjectAltName=IP:127.0.0.1", "-keyout", key.c_str(), "-out", cert.c_str(), nullptr);
  // The message is read just when the assertion fails, which is when g_subprocess_new has returned
  // null and filled error.
  ASSERT_NE(process, nullptr) << error->message;
  // Waits for openssl to finish, since the server needs both files complete when it starts.
  EXPECT_TRUE(g_subprocess_wait_check(process, nullptr, nullptr));
  g_object_unref(process);
}

TEST(LoginTls, ACertificateThatDoesNotCheckOutGivesTheCertificateText) {
  const qv::test::TempFolder temp("qv-auth-tls");
  const std::string scratch = temp.path();
  makeSelfSignedCertificate(scratch);
  {
    // The server lives in an inner block and is gone before the temporary folder with its key and
    // certificate is removed.
    test::TestServer server({.fixtures = "", .demo = false, .tlsDir = scratch});
    auto service = AuthService::create(kDeviceId);
    std::optional<AuthResult<StoredSession>> slot;
    service->login(server.baseUrl(), "lan@example.vn", "pw", [&](auto r) { slot = std::move(r); });
    auto result = awaitSlot(slot);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->message, "Chứng chỉ SSL của máy chủ không hợp lệ.");
    // The handshake fails before any HTTP is sent, so the form with the password does not reach
    // the server.
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST(LoginTexts, StatusTextsAtTheirBoundaries) {
  const std::string refused = "Đăng nhập không thành công, vui lòng kiểm tra tài khoản và mật khẩu.";
  // 404 and 429 have texts of their own, and the range from 500 names the status in its text.
  // Everything else shares the refusal, including 0, 200 and the neighbour 499.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, refused},
      {200, refused},
      {403, refused},
      {404, "Không tìm thấy API đăng nhập — địa chỉ máy chủ có đúng không?"},
      {429, "Đăng nhập sai quá nhiều lần, vui lòng thử lại sau."},
      {499, refused},
      {500, "Máy chủ đang lỗi (500), vui lòng thử lại sau."},
      {599, "Máy chủ đang lỗi (599), vui lòng thử lại sau."},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(loginErrorText(status), text) << status;
}

TEST(LoginTexts, NoAnswerTextsFollowTheFailureKind) {
  const std::string silent = "Máy chủ không phản hồi. Kiểm tra lại địa chỉ hoặc mạng.";
  const std::string unreachable = "Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.";
  // The three timeouts share one text whichever stage ran out. A cancelled or unknown failure has
  // no text of its own and reads like a failed connection.
  const std::vector<std::pair<HttpErrorKind, std::string>> cases = {
      {HttpErrorKind::ConnectionTimeout, silent},
      {HttpErrorKind::SendTimeout, silent},
      {HttpErrorKind::ReceiveTimeout, silent},
      {HttpErrorKind::BadCertificate, "Chứng chỉ SSL của máy chủ không hợp lệ."},
      {HttpErrorKind::Connection, unreachable},
      {HttpErrorKind::Cancelled, unreachable},
      {HttpErrorKind::Unknown, unreachable},
  };
  for (const auto& [kind, text] : cases) {
    HttpError error;
    error.kind = kind;
    EXPECT_EQ(core::networkFailureText(error), text) << static_cast<int>(kind);
  }
}

TEST_F(LoginTest, TextsAreShownInEnglishWhenEnglishIsInForce) {
  core::applyAppLanguage("en");
  answer(kLoginPath, 503, Json::object());
  auto serverError = login("lan@example.vn", "pw");
  answer(kLoginPath, 401, {{"message", "Tài khoản bị khoá"}});
  auto serverMessage = login("lan@example.vn", "pw");
  // The language is shared by the whole process, so it is put back before the checks. A failing
  // ASSERT leaves the test at once and would otherwise hand English on to the tests after it.
  core::applyAppLanguage("vi");

  ASSERT_TRUE(serverError.failure && serverMessage.failure);
  EXPECT_EQ(serverError.failure->message, "The server has an error (503), please try again later.");
  // The server's own words are never translated.
  EXPECT_EQ(serverMessage.failure->message, "Tài khoản bị khoá");
}

TEST_F(LoginTest, TheCallerMayLetGoOfTheServiceWhileALoginRuns) {
  std::optional<AuthResult<StoredSession>> slot;
  // Watches the service without keeping it alive, so the end of the test can tell whether it was
  // destroyed.
  std::weak_ptr<AuthService> weak = service;
  service->login(base(), "lan@example.vn", "pw", [&](auto r) { slot = std::move(r); });
  // Drops the test's own reference while the request is under way. The running call has to hold
  // the service until its callback has been made; otherwise the answer would meet a destroyed
  // object.
  service.reset();
  auto result = awaitSlot(slot);
  EXPECT_TRUE(result.ok()) << result.failureText();
  // Lets whatever is still queued in the main loop run and release its references before the check
  // that nothing holds the service any longer.
  drainContext();
  EXPECT_TRUE(weak.expired());
}

TEST_F(LoginTest, ARedirectIsNeverFollowedToAnotherHost) {
  // A second server stands in for the other host and records whatever reaches it.
  test::TestServer elsewhere;
  // 307 and 308 tell a client to repeat the same method and body, so following one would post the
  // password to the other host. The older three are refused alike.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    server.script(Json::array({{{"path", kLoginPath},
                                {"status", status},
                                {"body", Json::object()},
                                {"headers", {{"Location", elsewhere.url("collect")}}}}}));
    auto result = login("lan@example.vn", "pw-secret");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failureText().find("pw-secret"), std::string::npos);
    EXPECT_EQ(elsewhere.requests().size(), 0u);
    // Clears the recorded requests so that each status is judged on its own.
    elsewhere.reset();
  }
}

// A JSON string is parsed as a document of its own; if that fails, or it is empty, the result is
// null rather than an exception. Values that are already an object or a list pass through
// untouched.
TEST(LoginBodies, DecodingKeepsWhatIsNotText) {
  EXPECT_EQ(decodeJsonBody(Json("{\"a\": 1}")), Json({{"a", 1}}));
  EXPECT_TRUE(decodeJsonBody(Json("<html>")).is_null());
  EXPECT_TRUE(decodeJsonBody(Json("")).is_null());
  EXPECT_EQ(decodeJsonBody(Json({{"a", 1}})), Json({{"a", 1}}));
  EXPECT_EQ(decodeJsonBody(Json::array({1})), Json::array({1}));
  EXPECT_TRUE(decodeJsonBody(Json()).is_null());
}

}  // namespace
}  // namespace qv::auth
