// The worker's API client against the scripted server on loopback, on a manual clock: session
// headers and body fields, envelopes, the cool-down after HTTP 429, the renewal after HTTP 401,
// uploads and the chat actions.
#include "app/server/server_chat_api.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_language.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::server {
namespace {

using qv::test::drainContext;
using qv::test::pumpUntil;

constexpr const char* kTaskPath = "/api/v1/app/api-task";
constexpr const char* kChatPath = "/api/v1/app/api-chat";
constexpr const char* kRefreshPath = "/api/v1/app/auth/refresh";

Json rule(const char* path, int status, const Json& body = Json::object(), int times = 1) {
  return {{"path", path}, {"status", status}, {"body", body}, {"times", times}};
}

std::string fieldOf(const Json& request, const std::string& name) {
  for (const Json& field : request["fields"]) {
    if (field["name"] == name) return field["value"];
  }
  return "<none>";
}

class ChatApiTest : public ::testing::Test {
 protected:
  ChatApiTest() { restart(true); }

  // A new keeper and client: an access token valid for an hour, or a legacy token only.
  void restart(bool withRefreshToken) {
    api.reset();
    keeper.reset();
    core::StoredSession s;
    s.baseUrl = server.baseUrl();
    s.userId = "u7";
    s.accessToken = withRefreshToken ? "acc-1" : "";
    s.refreshToken = withRefreshToken ? "ref-1" : "";
    s.legacyToken = withRefreshToken ? "" : "legacy-1";
    s.accessExpiresAt = manual.nowMillis() + 3600'000;
    endings.clear();
    keeper = std::make_unique<SessionKeeper>(
        s, SessionKeeper::Callbacks{nullptr, [this](const std::string& reason) { endings.push_back(reason); }});
    api = ChatApi::create(*keeper);
    api->setResponseHook([this] { ++hookRuns; });
    hookRuns = 0;
  }

  // Starts a call and runs the loop until it reports.
  Outcome run(const std::function<void(OutcomeCallback)>& start) {
    std::optional<Outcome> outcome;
    start([&](Outcome o) { outcome = std::move(o); });
    EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(Outcome::failed(StateFailure{"no outcome"}));
  }

  Outcome probeTask(const Json& params = Json::object()) {
    return run([&](OutcomeCallback done) { api->callModule("api/v1/app/api-task", "keeper_probe", params, done); });
  }

  std::vector<Json> requestsTo(const std::string& path) {
    std::vector<Json> out;
    for (const Json& r : server.requests()) {
      if (r["path"] == path) out.push_back(r);
    }
    return out;
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  test::TestServer server;
  std::unique_ptr<SessionKeeper> keeper;
  std::unique_ptr<ChatApi> api;
  std::vector<std::string> endings;
  int hookRuns = 0;
};

// Checks that an outcome is the given ApiFailure.
void expectApiFailure(const Outcome& outcome, const std::string& message, std::optional<int> status) {
  ASSERT_FALSE(outcome.ok());
  const auto* failure = std::get_if<ApiFailure>(&*outcome.failure);
  ASSERT_NE(failure, nullptr) << failureDisplayText(*outcome.failure);
  EXPECT_EQ(failure->message, message);
  EXPECT_EQ(failure->status, status);
}

const HttpError* httpErrorOf(const Outcome& outcome) {
  return outcome.failure ? std::get_if<HttpError>(&*outcome.failure) : nullptr;
}

TEST_F(ChatApiTest, EveryRequestCarriesTheSessionInHeadersAndBody) {
  struct Case {
    const char* name;
    std::function<void(ChatApi&, OutcomeCallback)> start;
    const char* path;
    bool multipart;
    Json expectedBody;  // JSON calls
    std::vector<std::string> partOrder;  // multipart calls
    Json result;
  };
  const Case cases[] = {
      {"JSON call to a module without id",
       [](ChatApi& api, OutcomeCallback done) { api.callModule("api/v1/app/api-task", "keeper_probe", {{"x", 1}}, done); },
       kTaskPath, false, Json::parse(R"({"action": "keeper_probe", "x": 1, "tokenLoginApp": "acc-1"})"), {},
       Json::parse(R"({"probe": "task"})")},
      {"chat call gets the user id",
       [](ChatApi& api, OutcomeCallback done) { api.call("keeper_probe", {{"x", 1}}, done); }, kChatPath, false,
       Json::parse(R"({"action": "keeper_probe", "x": 1, "id": "u7", "tokenLoginApp": "acc-1"})"), {},
       Json::parse(R"({"status": "success", "message": "", "data": {"probe": "chat"}})")},
      {"an id of the caller stays; a forged token is replaced",
       [](ChatApi& api, OutcomeCallback done) {
         api.send("keeper_probe", {{"id", "c9"}, {"tokenLoginApp", "forged"}}, true, std::string("api/v1/app/api-chat"),
                  done);
       },
       kChatPath, false, Json::parse(R"({"action": "keeper_probe", "id": "c9", "tokenLoginApp": "acc-1"})"), {},
       Json::parse(R"({"probe": "chat"})")},
      {"multipart call to the task module gets the user id",
       [](ChatApi& api, OutcomeCallback done) {
         api.send("keeper_probe", {{"x", 1}, {"tokenLoginApp", "forged"}}, false, std::string("api/v1/app/api-task"),
                  done);
       },
       kTaskPath, true, nullptr, {"action", "x", "id", "tokenLoginApp"}, Json::parse(R"({"probe": "task"})")},
      {"send without a module path goes to the chat module",
       [](ChatApi& api, OutcomeCallback done) { api.send("keeper_probe", {{"x", 1}}, false, std::nullopt, done); },
       kChatPath, false, Json::parse(R"({"action": "keeper_probe", "x": 1, "id": "u7", "tokenLoginApp": "acc-1"})"),
       {}, Json::parse(R"({"status": "success", "message": "", "data": {"probe": "chat"}})")},
  };
  int calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    const Outcome outcome = run([&](OutcomeCallback done) { c.start(*api, done); });
    ++calls;
    ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
    EXPECT_EQ(outcome.value, c.result);
    const Json requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Json& r = requests[0];
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], c.path);
    EXPECT_EQ(r["headers"]["authorization"], "Bearer acc-1");
    EXPECT_EQ(r["headers"]["x-lang"], "vi");
    EXPECT_EQ(r["headers"]["accept"], "application/json");
    if (c.multipart) {
      EXPECT_EQ(r["partOrder"], Json(c.partOrder));
      EXPECT_EQ(fieldOf(r, "id"), "u7");
      EXPECT_EQ(fieldOf(r, "tokenLoginApp"), "acc-1");
      EXPECT_EQ(fieldOf(r, "x"), "1");
    } else {
      EXPECT_EQ(r["headers"]["content-type"], "application/json");
      EXPECT_EQ(r["body"], c.expectedBody);
    }
  }
  EXPECT_EQ(hookRuns, calls);
}

TEST_F(ChatApiTest, LanguageHeaderFollowsTheThreadsLanguage) {
  const auto languageSent = [&] {
    server.reset();
    EXPECT_TRUE(probeTask().ok());
    return requestsTo(kTaskPath).at(0)["headers"]["x-lang"].get<std::string>();
  };
  core::applyAppLanguage("en");
  EXPECT_EQ(languageSent(), "en");
  // The sync worker's thread keeps Vietnamese whatever the interface shows.
  core::keepThreadInVietnamese();
  EXPECT_EQ(languageSent(), "vi");
  core::applyAppLanguage("vi");
}

TEST_F(ChatApiTest, AnswersBecomeResultsOrFailures) {
  struct Case {
    const char* name;
    int status;
    Json body;
    std::optional<Json> result;
    std::string message;  // ApiFailure, or "http" for an HTTP error kept as it is
    std::optional<int> failureStatus;
  };
  const Case cases[] = {
      {"success with code 404", 200, Json::parse(R"({"status": "success", "code": 404, "message": "Không thấy"})"),
       std::nullopt, "Không thấy", 404},
      {"HTTP 422 with a message", 422, Json::parse(R"({"message": "Thiếu tên"})"), std::nullopt, "Thiếu tên", 422},
      {"HTTP 404 text page", 404, "<html>Not Found</html>", std::nullopt, "Lỗi 404", 404},
      {"HTTP 400 map without message", 400, Json::parse(R"({"status": "error"})"), std::nullopt, "Lỗi 400", 400},
      {"a body that is not JSON", 200, "plain words", std::nullopt, "Phản hồi không hợp lệ từ máy chủ", std::nullopt},
      {"error envelope without message", 200, Json::parse(R"({"status": "error", "code": "x"})"), std::nullopt,
       "Máy chủ báo lỗi", std::nullopt},
      {"one-key wrapper is opened", 200, Json::parse(R"({"data": {"status": "success", "data": {"k": 1}}})"),
       Json::parse(R"({"k": 1})"), "", std::nullopt},
      {"data as a list gives the whole map", 200, Json::parse(R"({"status": "success", "data": [1]})"),
       Json::parse(R"({"status": "success", "data": [1]})"), "", std::nullopt},
      {"HTTP 500 stays an HTTP error", 500, Json::parse(R"({"message": "boom"})"), std::nullopt, "http", 500},
      {"HTTP 408 stays an HTTP error", 408, Json::parse(R"({"message": "slow"})"), std::nullopt, "http", 408},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script(Json::array({rule(kTaskPath, c.status, c.body)}));
    const Outcome outcome = probeTask();
    if (c.result) {
      ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
      EXPECT_EQ(outcome.value, *c.result);
    } else if (c.message == "http") {
      const HttpError* error = httpErrorOf(outcome);
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->kind, HttpErrorKind::BadResponse);
      EXPECT_EQ(error->status(), c.failureStatus);
    } else {
      expectApiFailure(outcome, c.message, c.failureStatus);
    }
  }

  // Form calls keep every HTTP error; only their envelope refuses.
  const auto form = [&] {
    return run([&](OutcomeCallback done) { api->send("keeper_probe", {}, false, std::string("api/v1/app/api-task"), done); });
  };
  server.script(Json::array({rule(kTaskPath, 422, Json::parse(R"({"message": "Thiếu tên"})"))}));
  const Outcome kept = form();
  ASSERT_NE(httpErrorOf(kept), nullptr);
  EXPECT_EQ(httpErrorOf(kept)->status(), 422);
  server.script(Json::array({rule(kTaskPath, 200, Json::parse(R"({"data": {"status": false, "message": "Hết hạn"}})"))}));
  expectApiFailure(form(), "Hết hạn", std::nullopt);

  // The chat module: any map whose status is not "success" fails with its message.
  server.script(Json::array({rule(kChatPath, 200, Json::parse(R"({"status": "error", "message": "Bị chặn"})"))}));
  expectApiFailure(run([&](OutcomeCallback done) { api->call("keeper_probe", {}, done); }), "Bị chặn", std::nullopt);
}

TEST_F(ChatApiTest, SlowMarkerIsNeverSentAndLengthensTheWait) {
  struct Case {
    const char* name;
    Json params;
    std::int64_t receiveTimeoutMs;
  };
  const Case cases[] = {
      {"module call", {{"x", 1}}, 30'000},
      {"slow module call", {{"x", 1}, {"_slow", true}}, 150'000},
      {"slow false is an ordinary call", {{"x", 1}, {"_slow", false}}, 30'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    server.script(Json::array({{{"path", kTaskPath}, {"silent", true}}}));
    std::optional<Outcome> outcome;
    api->callModule("api/v1/app/api-task", "keeper_probe", c.params, [&](Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(kTaskPath).size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return manual.pendingTimers() > 0; }));
    manual.advance(c.receiveTimeoutMs - 1);
    drainContext();
    EXPECT_FALSE(outcome.has_value());
    manual.advance(1);
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    const HttpError* error = httpErrorOf(*outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, HttpErrorKind::ReceiveTimeout);
    const Json body = requestsTo(kTaskPath).at(0)["body"];
    EXPECT_FALSE(body.contains("_slow"));
    EXPECT_EQ(body["x"], 1);
  }
}

TEST_F(ChatApiTest, UploadsOutlastTheDefaultWait) {
  server.script(Json::array({{{"path", "/api/v1/app/api-document"}, {"silent", true}}}));
  std::optional<Outcome> outcome;
  api->uploadFiles("api/v1/app/api-document", {{"action", "keeper_upload"}}, {}, "file",
                   [&](Outcome o) { outcome = std::move(o); });
  ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/v1/app/api-document").size() == 1; }));
  // Whether the body's last bytes have been reported as sent or not, neither the send nor the
  // receive limit of an upload has struck after 299 s.
  manual.advance(kUploadReceiveTimeoutMs - 1000);
  drainContext();
  EXPECT_FALSE(outcome.has_value());
  manual.advance(kUploadSendTimeoutMs);
  ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  const HttpError* error = httpErrorOf(*outcome);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->kind == HttpErrorKind::ReceiveTimeout || error->kind == HttpErrorKind::SendTimeout);
}

TEST_F(ChatApiTest, TooManyRequestsWaitsOutTheCooldownAndResends) {
  struct Case {
    const char* name;
    std::optional<std::string> retryAfter;
    int times429;
    std::vector<std::int64_t> delaysMs;  // the cool-down after each 429
    bool succeeds;
  };
  const Case cases[] = {
      {"three 429 then 200", "1", 3, {1000, 1000, 1000, 0}, true},
      {"a fourth 429 fails; Retry-After 120 gives 30 s", "120", 4, {30'000, 30'000, 30'000, 30'000}, false},
      {"without Retry-After the wait doubles from 2 s", std::nullopt, 3, {2000, 4000, 8000, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart(true);
    server.reset();
    Json tooMany = rule(kTaskPath, 429, Json::parse(R"({"message": "chậm lại"})"), c.times429);
    if (c.retryAfter) tooMany["headers"] = {{"Retry-After", *c.retryAfter}};
    server.script(Json::array({tooMany}));

    std::optional<Outcome> outcome;
    api->callModule("api/v1/app/api-task", "keeper_probe", {}, [&](Outcome o) { outcome = std::move(o); });
    for (int i = 0; i < c.times429; ++i) {
      const std::int64_t until = manual.nowMillis() + c.delaysMs[i];
      ASSERT_TRUE(pumpUntil([&] { return api->cooldownUntil() == until; })) << "429 number " << i + 1;
      if (i == 3) break;  // the fourth is not re-sent
      manual.advance(c.delaysMs[i] - 1);
      drainContext();
      EXPECT_EQ(api->requestsSent(), i + 1);
      manual.advance(1);
      EXPECT_EQ(api->requestsSent(), i + 2);
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(requestsTo(kTaskPath).size(), 4u);
    if (c.succeeds) {
      ASSERT_TRUE(outcome->ok()) << failureDisplayText(*outcome->failure);
      EXPECT_EQ(outcome->value, Json::parse(R"({"probe": "task"})"));
    } else {
      const HttpError* error = httpErrorOf(*outcome);
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->status(), 429);
      // The cool-down stays and holds back the next call too.
      EXPECT_EQ(api->cooldownUntil(), manual.nowMillis() + 30'000);
      std::optional<Outcome> next;
      api->callModule("api/v1/app/api-task", "keeper_probe", {}, [&](Outcome o) { next = std::move(o); });
      drainContext();
      EXPECT_EQ(api->requestsSent(), 4);
      manual.advance(30'000);
      EXPECT_EQ(api->requestsSent(), 5);
      ASSERT_TRUE(pumpUntil([&] { return next.has_value(); }));
      EXPECT_TRUE(next->ok());
    }
  }
}

TEST_F(ChatApiTest, RetryDelayReadsRetryAfterOrDoubles) {
  struct Case {
    std::optional<std::string> header;
    int attempt;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {"5", 0, 5},        {"0", 0, 1},       {"120", 2, 30},     {" 7 ", 0, 7},  {"-4", 0, 1},
      {"2.5", 1, 4},      {"soon", 0, 2},    {std::nullopt, 0, 2}, {std::nullopt, 1, 4},
      {std::nullopt, 3, 16}, {std::nullopt, 4, 30}, {std::nullopt, 64, 1},
  };
  for (const Case& c : cases) {
    HttpResponse response;
    response.status = 429;
    if (c.header) response.headers.set("Retry-After", *c.header);
    EXPECT_EQ(retryDelaySeconds(response, c.attempt), c.seconds) << c.header.value_or("<none>") << " #" << c.attempt;
  }
}

TEST_F(ChatApiTest, UnauthorizedRenewsOnceOrEndsTheSession) {
  enum class Expect { Success, Ended, Unreachable };
  struct Case {
    const char* name;
    bool withRefreshToken;
    Json rules;
    Expect expect;
    std::string detail;  // reason of the end, or the failure's message
    std::size_t taskRequests;
    int refreshRequests;
  };
  const Json renewed = Json::parse(R"({"auth": {"access_token": "acc-2", "refresh_token": "ref-2"}})");
  const Case cases[] = {
      {"token revoked: no renewal", true, Json::array({rule(kTaskPath, 401, {{"code", "token_revoked"}})}),
       Expect::Ended, "token_revoked", 1, 0},
      {"a working renewal re-sends once with the new token", true, Json::array({rule(kTaskPath, 401)}),
       Expect::Success, "", 2, 1},
      {"a second 401 ends the session with its code", true,
       Json::array({rule(kTaskPath, 401, {{"code", "expired"}}, 2), rule(kRefreshPath, 200, renewed)}), Expect::Ended,
       "expired", 2, 1},
      {"a refused renewal keeps the session", true,
       Json::array({rule(kTaskPath, 401), rule(kRefreshPath, 500)}), Expect::Unreachable,
       "Máy chủ 127.0.0.1 từ chối làm mới phiên (HTTP 500)", 1, 1},
      {"a renewal that ends the session", true,
       Json::array({rule(kTaskPath, 401, {{"code", "expired"}}), rule(kRefreshPath, 401)}), Expect::Ended,
       "refresh_invalid", 1, 1},
      {"a legacy account cannot renew", false, Json::array({rule(kTaskPath, 401, "<p>no</p>")}), Expect::Ended,
       "auth_required", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart(c.withRefreshToken);
    server.reset();
    server.script(c.rules);
    const Outcome outcome = probeTask();
    EXPECT_EQ(requestsTo(kTaskPath).size(), c.taskRequests);
    EXPECT_EQ(keeper->refreshRequests(), c.refreshRequests);
    switch (c.expect) {
      case Expect::Success: {
        ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
        const auto tasks = requestsTo(kTaskPath);
        EXPECT_EQ(tasks[0]["headers"]["authorization"], "Bearer acc-1");
        EXPECT_EQ(tasks[1]["headers"]["authorization"], "Bearer acc-2");
        EXPECT_EQ(tasks[1]["body"]["tokenLoginApp"], "acc-2");
        EXPECT_TRUE(endings.empty());
        break;
      }
      case Expect::Ended: {
        const HttpError* error = httpErrorOf(outcome);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, HttpErrorKind::Unknown);
        EXPECT_EQ(error->cause, HttpErrorCause::None);
        EXPECT_EQ(error->status(), 401);
        EXPECT_FALSE(isRetryableError(*outcome.failure));
        EXPECT_EQ(endings, std::vector<std::string>{c.detail});
        break;
      }
      case Expect::Unreachable: {
        const HttpError* error = httpErrorOf(outcome);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, HttpErrorKind::Connection);
        EXPECT_EQ(error->cause, HttpErrorCause::Socket);
        EXPECT_EQ(error->message, c.detail);
        EXPECT_TRUE(endings.empty());
        break;
      }
    }
  }
}

TEST_F(ChatApiTest, UnauthorizedWithTheRefreshOutOfReach) {
  server.script(Json::array({rule(kTaskPath, 401), {{"path", kRefreshPath}, {"silent", true}}}));
  std::optional<Outcome> outcome;
  api->callModule("api/v1/app/api-task", "keeper_probe", {}, [&](Outcome o) { outcome = std::move(o); });
  ASSERT_TRUE(pumpUntil([&] { return requestsTo(kRefreshPath).size() == 1; }));
  ASSERT_TRUE(pumpUntil([&] { return manual.pendingTimers() > 0; }));
  manual.advance(15'000);
  ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  const HttpError* error = httpErrorOf(*outcome);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, HttpErrorKind::Connection);
  EXPECT_EQ(error->message, "Không tới được máy chủ để làm mới phiên (127.0.0.1)");
  EXPECT_FALSE(keeper->sessionEnded());
}

TEST_F(ChatApiTest, NearExpiryTwoCallsShareOneRenewal) {
  keeper = nullptr;
  api = nullptr;
  core::StoredSession s;
  s.baseUrl = server.baseUrl();
  s.userId = "u7";
  s.accessToken = "acc-1";
  s.refreshToken = "ref-1";
  s.accessExpiresAt = manual.nowMillis() + 90'000;
  keeper = std::make_unique<SessionKeeper>(s, SessionKeeper::Callbacks{});
  api = ChatApi::create(*keeper);
  std::vector<Outcome> outcomes;
  for (int i = 0; i < 2; ++i) {
    api->callModule("api/v1/app/api-task", "keeper_probe", {}, [&](Outcome o) { outcomes.push_back(std::move(o)); });
  }
  ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(requestsTo(kRefreshPath).size(), 1u);
  for (const Json& r : requestsTo(kTaskPath)) EXPECT_EQ(r["headers"]["authorization"], "Bearer acc-2");
  EXPECT_EQ(requestsTo(kTaskPath).size(), 2u);
}

TEST_F(ChatApiTest, UploadSendsTextFieldsThenOnePartPerFile) {
  const qv::test::TempFolder folder("qv-keeper");
  const std::filesystem::path& dir = folder.path();
  const std::string first = (dir / "a.txt").string();
  const std::string second = (dir / "báo cáo.pdf").string();
  std::ofstream(first) << "hello";
  std::ofstream(second) << std::string(70'000, 'x');

  // 401 first: the renewed re-send carries the files again, read anew from their paths.
  server.script(Json::array({rule("/api/v1/app/api-document", 401)}));
  const Outcome outcome = run([&](OutcomeCallback done) {
    api->uploadFiles("api/v1/app/api-document", {{"folder", 3}, {"action", "keeper_upload"}}, {first, second}, "files",
                     done);
  });
  ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
  EXPECT_EQ(outcome.value, Json::parse(R"({"stored": 2})"));
  const auto uploads = requestsTo("/api/v1/app/api-document");
  ASSERT_EQ(uploads.size(), 2u);
  for (const Json& r : uploads) {
    EXPECT_EQ(r["partOrder"], Json::parse(R"(["folder", "action", "id", "tokenLoginApp", "files", "files"])"));
    EXPECT_EQ(fieldOf(r, "folder"), "3");
    EXPECT_EQ(fieldOf(r, "id"), "u7");
    ASSERT_EQ(r["files"].size(), 2u);
    EXPECT_EQ(r["files"][0]["field"], "files");
    EXPECT_EQ(r["files"][0]["filename"], "a.txt");
    EXPECT_EQ(r["files"][0]["size"], 5);
    EXPECT_EQ(r["files"][1]["filename"], "báo cáo.pdf");
    EXPECT_EQ(r["files"][1]["size"], 70'000);
  }
  EXPECT_EQ(fieldOf(uploads[0], "tokenLoginApp"), "acc-1");
  EXPECT_EQ(fieldOf(uploads[1], "tokenLoginApp"), "acc-2");
}

TEST_F(ChatApiTest, UploadAnswersBecomeResultsOrFailures) {
  struct Case {
    const char* name;
    int status;
    Json body;
    std::optional<Json> result;
    std::string message;
    std::optional<int> failureStatus;
  };
  const Case cases[] = {
      {"success without data is the whole map", 200, Json::parse(R"({"status": "success", "code": 404})"),
       Json::parse(R"({"status": "success", "code": 404})"), "", std::nullopt},
      {"HTTP 413 with a message", 413, Json::parse(R"({"message": "Tệp quá lớn"})"), std::nullopt, "Tệp quá lớn", 413},
      {"HTTP 408 is refused too", 408, Json::object(), std::nullopt, "Lỗi 408", 408},
      {"HTTP 400 text page", 400, "<p>bad</p>", std::nullopt, "Lỗi 400", 400},
      {"an envelope that is not success", 200, Json::parse(R"({"status": "fail"})"), std::nullopt, "Máy chủ báo lỗi",
       std::nullopt},
      {"the one-key wrapper is not opened", 200, Json::parse(R"({"data": {"status": "success"}})"), std::nullopt,
       "Máy chủ báo lỗi", std::nullopt},
  };
  const auto upload = [&] {
    return run([&](OutcomeCallback done) {
      api->uploadFiles("api/v1/app/api-document", {{"action", "keeper_upload"}}, {}, "file", done);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script(Json::array({rule("/api/v1/app/api-document", c.status, c.body)}));
    const Outcome outcome = upload();
    if (c.result) {
      ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
      EXPECT_EQ(outcome.value, *c.result);
    } else {
      expectApiFailure(outcome, c.message, c.failureStatus);
    }
  }

  // Four 429 in a row: three re-sends after the cool-down, then an ApiFailure with status 429.
  server.reset();
  Json tooMany = rule("/api/v1/app/api-document", 429, Json::parse(R"({"message": "Chậm lại"})"), 4);
  tooMany["headers"] = {{"Retry-After", "1"}};
  server.script(Json::array({tooMany}));
  std::optional<Outcome> outcome;
  api->uploadFiles("api/v1/app/api-document", {{"action", "keeper_upload"}}, {}, "file",
                   [&](Outcome o) { outcome = std::move(o); });
  for (int sent = 1; sent <= 3; ++sent) {
    const std::int64_t until = manual.nowMillis() + 1000;
    ASSERT_TRUE(pumpUntil([&] { return api->cooldownUntil() == until; }));
    manual.advance(1000);
  }
  ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  expectApiFailure(*outcome, "Chậm lại", 429);
  EXPECT_EQ(requestsTo("/api/v1/app/api-document").size(), 4u);
}

TEST_F(ChatApiTest, ChatActionsSendOnlyWhatTheyAreGiven) {
  struct Case {
    const char* name;
    std::function<void(ChatApi&, OutcomeCallback)> start;
    Json body;
  };
  const Case cases[] = {
      {"add a reaction", [](ChatApi& api, OutcomeCallback done) { api.setReaction("m1", "👍", true, done); },
       Json::parse(R"({"action": "add_reaction", "message_id": "m1", "emoji": "👍"})")},
      {"remove a reaction", [](ChatApi& api, OutcomeCallback done) { api.setReaction("m1", "👍", false, done); },
       Json::parse(R"({"action": "remove_reaction", "message_id": "m1", "emoji": "👍"})")},
      {"pin only",
       [](ChatApi& api, OutcomeCallback done) {
         api.updateConversationSettings("c5", true, std::nullopt, std::nullopt, std::nullopt, false, done);
       },
       Json::parse(R"({"action": "update_conversation_settings", "conversation_id": "c5", "is_pinned": true})")},
      {"every field and clearing the history",
       [](ChatApi& api, OutcomeCallback done) { api.updateConversationSettings("c5", false, false, true, true, true, done); },
       Json::parse(R"({"action": "update_conversation_settings", "conversation_id": "c5", "is_pinned": false,
                       "notifications_enabled": false, "marked_unread": true, "is_hidden": true,
                       "clear_history": true})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    server.script(Json::array({{{"path", kChatPath}, {"status", 200}, {"body", {{"status", "success"}}}}}));
    const Outcome outcome = run([&](OutcomeCallback done) { c.start(*api, done); });
    ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
    const auto requests = requestsTo(kChatPath);
    ASSERT_EQ(requests.size(), 1u);
    Json body = requests[0]["body"];
    body.erase("id");
    body.erase("tokenLoginApp");
    EXPECT_EQ(body, c.body);
  }
}

TEST_F(ChatApiTest, TagPresetsReadTheTagListOfTheAnswer) {
  struct Case {
    const char* name;
    Json answer;
    Json tags;
  };
  const Case cases[] = {
      {"the answer's own tags win over data",
       Json::parse(R"({"status": "success", "tags": [{"name": " VIP ", "color": 7}], "data": [{"name": "x"}]})"),
       Json::parse(R"([{"name": "VIP", "color": "7"}])")},
      {"a list under data", Json::parse(R"({"status": "success", "data": [{"name": "a"}, "x", {"name": "  "}]})"),
       Json::parse(R"([{"name": "a", "color": ""}])")},
      {"tags inside data", Json::parse(R"({"status": "success", "data": {"tags": [{"name": "b", "color": "#fff"}]}})"),
       Json::parse(R"([{"name": "b", "color": "#fff"}])")},
      {"no list", Json::parse(R"({"status": "success", "data": {"other": 1}})"), Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    server.script(Json::array({{{"path", kChatPath}, {"action", "get_channel_contact_tag_presets"}, {"status", 200},
                                {"body", c.answer}}}));
    const Outcome outcome = run([&](OutcomeCallback done) { api->tagPresets("c5", done); });
    ASSERT_TRUE(outcome.ok()) << failureDisplayText(*outcome.failure);
    EXPECT_EQ(outcome.value, c.tags);
    EXPECT_EQ(requestsTo(kChatPath).at(0)["body"]["conversation_id"], "c5");
  }
}

TEST_F(ChatApiTest, TheTokenNeverLeavesTheAccountsServer) {
  test::TestServer other;
  // Redirects to another origin: a POST is either not followed (307, 308) or becomes a GET
  // without its body (301, 302, 303); the secret headers are dropped on the way.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    other.reset();
    server.script(Json::array({{{"path", kTaskPath}, {"status", status}, {"body", ""},
                                {"headers", {{"Location", other.url("api/v1/app/api-task")}}}}}));
    EXPECT_FALSE(probeTask().ok());
    for (const Json& seen : other.requests()) {
      EXPECT_EQ(seen["method"], "GET");
      EXPECT_FALSE(seen["headers"].contains("authorization"));
      EXPECT_FALSE(seen.contains("body"));
      EXPECT_FALSE(seen.contains("text"));
    }
  }

  // Module paths are read relative to the account's address, also when they name another server.
  other.reset();
  server.reset();
  for (const std::string& path : {other.url("api/v1/app/api-task"), "//127.0.0.1:" + std::to_string(other.port()) + "/x"}) {
    SCOPED_TRACE(path);
    run([&](OutcomeCallback done) { api->callModule(path, "keeper_probe", {}, done); });
  }
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(other.requests().size(), 0u);
  EXPECT_EQ(other.requests().size(), 0u);
}

}  // namespace
}  // namespace qv::server
