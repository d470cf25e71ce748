/*
 * Tests sending recent log lines to the diagnostics server, from collecting them to reading the
 * answer. The fixture joins a manual clock, a local test server and a DiagnosticLog, and its
 * helpers turn callbacks into plain return values by running the main loop. Tests put lines on
 * disk, start an upload and then inspect the request the server recorded or the result handed
 * back. Others check the removal of secrets directly on strings, and the last one drives automatic
 * crash uploads by moving the clock.
 */
#include "app/core/core_log_upload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/core/core_diagnostic_log.h"
#include "app/core/core_log_file.h"
#include "engine/toolkit/toolkit_errors.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"

namespace qv::core {
namespace {

// "2024-03-01T10:00:00.000" plus seconds.
std::string timeAfter(int seconds) {
  // Gives 10:10:00 for 600 and 10:16:39 for 999. The fields have a fixed width, so text order
  // equals time order as long as the seconds stay below 50,400, where the hour would reach 24.
  char text[32];
  std::snprintf(text, sizeof text, "2024-03-01T%02d:%02d:%02d.000", 10 + seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

// Members are destroyed in reverse order, so log goes first, while the server, the scoped clock
// and the manual clock still exist. Keep log last and scoped after manual.
struct ClientLogUploadTest : ::testing::Test {
  ManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  std::filesystem::path folder;
  DiagnosticLog log;

  void SetUp() override {
    // GLib allocates the name and g_autofree releases it when SetUp ends; folder keeps its own
    // copy.
    g_autofree gchar* dir = g_dir_make_tmp("upload-XXXXXX", nullptr);
    folder = dir;
    log.setDeviceId("device-7");
    log.setDiagnosticsServer(server.baseUrl());
  }
  void TearDown() override {
    // The log writes on its own thread: the folder goes only once the last queued line is on disk.
    if (LogFile* file = log.logFile()) {
      bool written = false;
      file->whenWritten([&] { written = true; });
      EXPECT_TRUE(qv::test::pumpUntil([&] { return written; }));
    }
    std::filesystem::remove_all(folder);
  }

  void append(const std::string& file, const std::string& line) {
    // The temporary stream closes at the end of the statement, so the line is in the file before
    // an upload reads it. This goes around the log's own writer and needs no waiting.
    std::ofstream(folder / file, std::ios::app) << line << "\n";
  }
  // Runs one upload to its end and returns what the callback received. Without a folder the upload
  // takes the one of the open account. If no answer comes in time, the expectation fails and the
  // caller gets "not answered" instead of an empty optional.
  ClientLogUploadResult upload(std::optional<std::filesystem::path> from, const std::string& reason = "manual") {
    std::optional<ClientLogUploadResult> result;
    log.upload(std::move(from), reason, [&](ClientLogUploadResult r) { result = std::move(r); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }));
    return result.value_or(ClientLogUploadResult{std::nullopt, "not answered"});
  }
  // Picks the log uploads out of the recorded requests, so other calls to the server do not
  // disturb the counts. They stay in the order in which the server lists them.
  std::vector<Json> uploads() {
    std::vector<Json> found;
    for (const Json& request : server.requests()) {
      if (request.value("path", "") == "/api/v1/diag/client-log") found.push_back(request);
    }
    return found;
  }
};

TEST_F(ClientLogUploadTest, SendsTheNewestFourHundredLinesOfTheFourFilesOldestFirst) {
  const char* files[] = {"app.log.1", "app.log", "ui.log.1", "ui.log"};
  for (int i = 0; i < 1000; ++i) append(files[i % 4], timeAfter(i) + " I [sync] line " + std::to_string(i));
  log.openAccount(folder.string(), "chat.example.vn", "42", "Lan");

  const ClientLogUploadResult result = upload(std::nullopt);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.code, "PORT-1");  // the scripted answer's id "report-1"

  const std::vector<Json> sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["method"], "POST");
  const Json& body = sent[0]["body"];
  ASSERT_EQ(body["lines"].size(), 400u);
  EXPECT_EQ(body["lines"][0], timeAfter(600) + " I [sync] line 600");
  EXPECT_EQ(body["lines"][399], timeAfter(999) + " I [sync] line 999");
  EXPECT_EQ(body["reason"], "manual");
  EXPECT_EQ(body["device_id"], "device-7");
  EXPECT_EQ(body["tenant_host"], "chat.example.vn");
  EXPECT_EQ(body["user_id"], "42");
  EXPECT_EQ(body["user_name"], "Lan");
  EXPECT_EQ(body["app"], "quorvel");
  EXPECT_TRUE(body["context"].contains("locale"));
}

TEST_F(ClientLogUploadTest, TheBodyCarriesItsMembersInTheirFixedOrder) {
  // ordered_json keeps the members as they stand in the text, while plain nlohmann::json would
  // sort the names and hide a wrong order. No account is open here, yet the account members must
  // be present too.
  const auto body = nlohmann::ordered_json::parse(clientLogBody(log, {"a"}, "crash"));
  std::vector<std::string> names;
  for (const auto& item : body.items()) names.push_back(item.key());
  EXPECT_EQ(names, (std::vector<std::string>{"app", "client", "platform", "os_version", "app_version", "device_id",
                                             "device_name", "tenant_host", "user_id", "user_name", "reason", "lines",
                                             "context"}));
  EXPECT_EQ(body["app_version"], "0.1.22+33");
  EXPECT_EQ(body["client"], "desktop");
  EXPECT_EQ(body["platform"], "linux");
}

TEST_F(ClientLogUploadTest, TheAnswerGivesTheSupportCodeOrTheFailure) {
  struct Case {
    Json rule;  // status and body of the scripted answer
    std::optional<std::string> code;
    std::string error;
  };
  // Without a code, the last six characters of the id are used in capitals: "abcdefghijklmn" gives
  // "IJKLMN". A given code is passed on unchanged, and the short id "abc" stays as it is. A
  // success without an id still counts as one, with an empty code rather than none. Failures show
  // the server's message, or the HTTP status if that is missing, null or empty; status "error" is
  // a failure even under HTTP 200.
  const Case cases[] = {
      {{{"status", 200}, {"body", {{"status", "success"}, {"id", "abcdefghijklmn"}}}}, "IJKLMN", ""},
      {{{"status", 200}, {"body", {{"status", "success"}, {"id", "abcdefghijklmn"}, {"code", "qv-12"}}}}, "qv-12", ""},
      {{{"status", 200}, {"body", {{"status", "success"}, {"id", "abc"}}}}, "abc", ""},
      {{{"status", 200}, {"body", {{"status", "success"}}}}, "", ""},
      {{{"status", 200}, {"body", {{"status", "error"}, {"message", "Thiết bị bị chặn"}}}}, std::nullopt,
       "Thiết bị bị chặn"},
      {{{"status", 200}, {"body", {{"status", "error"}}}}, std::nullopt, "HTTP 200"},
      {{{"status", 500}, {"body", "<html>oops</html>"}}, std::nullopt, "HTTP 500"},
      {{{"status", 403}, {"body", {{"message", "Không có quyền"}}}}, std::nullopt, "Không có quyền"},
      {{{"status", 403}, {"body", {{"message", nullptr}}}}, std::nullopt, "HTTP 403"},
      {{{"status", 200}, {"body", {{"status", "error"}, {"message", ""}}}}, std::nullopt, "HTTP 200"},
  };
  // One line has to exist, because an upload with no lines is refused before a request is made.
  append("ui.log", timeAfter(0) + " E [platform] boom @ ");
  for (const Case& c : cases) {
    Json rule = c.rule;
    // Ties the scripted answer to the upload's address; the cases hold just the status and body.
    rule["path"] = "/api/v1/diag/client-log";
    server.script(Json::array({rule}));
    const ClientLogUploadResult result = upload(folder);
    EXPECT_EQ(result.code, c.code) << c.rule.dump();
    EXPECT_EQ(result.error, c.error) << c.rule.dump();
  }
}

TEST_F(ClientLogUploadTest, FailsWithoutAnAccountOrWithoutLinesAndSendsNothing) {
  EXPECT_EQ(upload(std::nullopt).error, "Chưa đăng nhập");
  // A line of blanks does not count as a line, so the file exists and the upload still has nothing
  // to send.
  append("app.log", "   ");
  EXPECT_EQ(upload(folder).error, "Chưa có nhật ký để gửi");
  EXPECT_TRUE(uploads().empty());
}

TEST_F(ClientLogUploadTest, ANetworkFailureGivesTheClientsError) {
  append("app.log", timeAfter(0) + " I [sync] line");
  // Nothing normally listens on port 1 of the local machine, so the connection fails quickly. The
  // error text comes from the network client, which is why the test asks just for some text.
  log.setDiagnosticsServer("http://127.0.0.1:1/");
  const ClientLogUploadResult result = upload(folder);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error, "");
}

TEST_F(ClientLogUploadTest, SecretsNeverLeaveTheMachine) {
  // Each value to hide contains the word SECRET, so one search over the sent lines covers the five
  // forms. The harmless page=2 and the user name must remain, or removing whole lines would pass
  // as well.
  append("app.log", timeAfter(0) + " I [api] GET /chat?access_token=SECRET-ACCESS-1&page=2");
  append("app.log", timeAfter(1) + " W [socket] headers Authorization: Bearer SECRET-BEARER-2");
  append("app.log", timeAfter(2) + " I [api] body {\"password\":\"SECRET-PASS-3\",\"user\":\"lan\"}");
  append("app.log", timeAfter(3) + " I [auth] password: my SECRET-PASS-4");
  append("app.log", timeAfter(4) + " I [media] GET /f.jpg?X-Amz-Signature=SECRET-SIG-5&page=2");
  upload(folder);
  const std::vector<Json> sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  const std::string lines = sent[0]["body"]["lines"].dump();
  EXPECT_EQ(lines.find("SECRET"), std::string::npos) << lines;
  EXPECT_NE(lines.find("page=2"), std::string::npos);
  // dump() escapes the quotes inside a log line, so the text searched for is \"user\":\"lan\" with
  // its backslashes.
  EXPECT_NE(lines.find("\\\"user\\\":\\\"lan\\\""), std::string::npos) << lines;
}

TEST(RedactLogSecrets, ReplacesValuesThatLookSecretAndKeepsTheRest) {
  // Pairs of input and expected output. Where a value ends depends on its surroundings: at "&" in
  // a query, at the closing quote in JSON, before the next name= in running text, and before " |
  // ", which stands for a line break. A bare number such as the otp is replaced without adding
  // quotes. An empty value stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"GET /x?access_token=abc123&page=2", "GET /x?access_token=<redacted>&page=2"},
      {"refresh_token: r-9", "refresh_token: <redacted>"},
      {"{\"password\":\"hunter2\",\"name\":\"Lan\"}", "{\"password\":\"<redacted>\",\"name\":\"Lan\"}"},
      {"Authorization: Bearer abc.def.ghi", "Authorization: <redacted>"},
      {"sent with bearer xyz987", "sent with Bearer <redacted>"},
      {"api_key=K-1 secret=S-2", "api_key=<redacted> secret=<redacted>"},
      {"jwt eyJhbGciOi.eyJzdWIiOiIx.c2lnbmF0dXJl end", "jwt <redacted> end"},
      {"socket connected after 3 tries", "socket connected after 3 tries"},
      // Values with spaces are covered whole.
      {"password: my pass", "password: <redacted>"},
      {"login password=my pass user=lan", "login password=<redacted> user=lan"},
      {"Password : my secret pass | next line", "Password : <redacted> | next line"},
      // The names of signatures, sessions and one-time codes.
      {"GET https://cdn.example.vn/a.jpg?X-Amz-Credential=C1&X-Amz-Signature=f00d&w=2",
       "GET https://cdn.example.vn/a.jpg?X-Amz-Credential=<redacted>&X-Amz-Signature=<redacted>&w=2"},
      {"media /m/1.png?sig=abc&exp=9", "media /m/1.png?sig=<redacted>&exp=9"},
      {"open session=s-77 sessionId: 9", "open session=<redacted> sessionId: <redacted>"},
      {"{\"otp\":123456,\"user\":\"lan\"}", "{\"otp\":<redacted>,\"user\":\"lan\"}"},
      {"otpCode=991 apiKey=K client_secret=S", "otpCode=<redacted> apiKey=<redacted> client_secret=<redacted>"},
      {"Cookie: a=1; sid=2", "Cookie: <redacted>"},
      // JSON inside a JSON text.
      {"body \"{\\\"token\\\":\\\"t-1\\\"}\"", "body \"{\\\"token\\\":\\\"<redacted>\\\"}\""},
      // Words that only hold a short secret word stay.
      {"keyboard=3 design: flat signal=ok", "keyboard=3 design: flat signal=ok"},
      {"token=", "token="},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(redactLogSecrets(line), expected) << line;
}

TEST(RedactLogSecrets, ALongLineIsCutBeforeItIsScrubbed) {
  // A long run of name characters once overflowed the stack of the scrubbing job.
  const std::string run(1 << 20, 'a');
  // The run is 1,048,576 characters long, so the cut falls inside the token value. What is left of
  // the value is still replaced, the password after it is gone, and "…" marks the cut.
  const std::string cut = redactLogSecrets("token=" + run + " password=late");
  EXPECT_EQ(cut.size(), std::string("token=<redacted>…").size());
  EXPECT_EQ(cut, "token=<redacted>…");

  // Here the token lies wholly beyond the limit, so it disappears through the cut and not through
  // replacement.
  const std::string words = redactLogSecrets("x " + std::string(kClientLogMaxLineBytes, 'b') + " token=late");
  EXPECT_EQ(words.find("late"), std::string::npos);
  EXPECT_TRUE(words.ends_with("…"));
  // A cut never splits a character.
  const std::string text = std::string(kClientLogMaxLineBytes - 1, 'c') + "đ tail";
  // In UTF-8 "đ" takes two bytes, and just one byte of room is left before the limit. The whole
  // character is dropped, and the "…" is added on top of the limit.
  EXPECT_EQ(redactLogSecrets(text), std::string(kClientLogMaxLineBytes - 1, 'c') + "…");
  EXPECT_EQ(redactLogSecrets("short đ line"), "short đ line");
}

TEST_F(ClientLogUploadTest, ErrorsSendOneCrashUploadPerTenMinutes) {
  // These hooks are global and outlive the test, while log ends with the fixture. The earlier
  // hooks are therefore kept here and put back at the end.
  auto previousToolkit = setToolkitErrorHook({});
  auto previousPlatform = setPlatformErrorHook({});
  installErrorHooks(log, "device-7");
  log.openAccount(folder.string(), "h", "1", "n");
  auto crashUploads = [&] {
    std::size_t n = 0;
    // The comparison counts as 0 or 1, so the sum is the number of crash uploads the server has
    // received.
    for (const Json& request : uploads()) n += request["body"]["reason"] == "crash";
    return n;
  };

  // Counted where the delay ends, so an upload that should not start is seen at once.
  int started = 0;
  log.setCrashUpload([&](const std::string& reason) {
    ++started;
    log.upload(std::nullopt, reason, {});
  });

  log.record("platform", "first", "", false);
  // The upload starts after a delay on the manual clock, not at the moment of the error; three
  // seconds are enough to reach it.
  manual.advance(3'000);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(qv::test::pumpUntil([&] { return crashUploads() == 1; }));
  // Takes off the three seconds already passed, so the next error comes exactly five minutes after
  // the first.
  manual.advance(5 * 60'000 - 3'000);
  log.record("platform", "five minutes later", "", false);
  manual.advance(3'000);
  EXPECT_EQ(started, 1);
  // The error at five minutes must not start a new waiting time. Counted from it, just six minutes
  // would have passed here and the second upload would be held back.
  manual.advance(6 * 60'000 - 3'000);  // 11 minutes after the first
  log.record("platform", "eleven minutes later", "", false);
  manual.advance(3'000);
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(qv::test::pumpUntil([&] { return crashUploads() == 2; }));
  // A quick later error stays within the new upload's ten minutes.
  log.record("platform", "right after", "", false);
  manual.advance(3'000);
  EXPECT_EQ(started, 2);
  // The first upload carried the first error's line.
  EXPECT_NE(uploads()[0]["body"]["lines"].dump().find("first"), std::string::npos);

  setToolkitErrorHook(previousToolkit);
  setPlatformErrorHook(previousPlatform);
}

}  // namespace
}  // namespace qv::core
