// Answer envelopes, failure texts, retry decisions and request bodies of server calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_language.h"
#include "app/server/server_api_body.h"
#include "app/server/server_api_envelope.h"
#include "app/server/server_api_errors.h"

namespace qv::server {
namespace {

// Tables of literal cases run through the functions that read server answers and shape what is
// sent. A parsed answer goes through the unwrapper for its kind of call (module, chat or form) and
// expectOutcome compares the result. HTTP errors take a separate path: some become refusals with a
// text, the rest stay as they are, and the retry and display tests start from such failures. The
// body tests check the fields added to a call. Expected texts are mostly Vietnamese, so the test
// that switches the language puts it back before it compares anything.
struct EnvelopeCase {
  const char* name;
  const char* body;  // JSON
  std::optional<std::string> result;  // JSON of the result; none when it fails
  // Compared only when result is empty; success cases leave it blank.
  std::string message = "";
  // Left out, it demands that the failure carries no status at all, so a case without a number is
  // still a check.
  std::optional<int> status = std::nullopt;
};

// An ASSERT in a helper ends just the helper, so the calling loop goes on to its next case. The
// trace adds the case name to each message.
void expectOutcome(const EnvelopeCase& c, const ApiOutcome& got) {
  SCOPED_TRACE(c.name);
  if (c.result) {
    ASSERT_TRUE(got.ok()) << got.failure->message;
    // Both sides are parsed JSON, so the spacing of the literals does not matter.
    EXPECT_EQ(got.result, Json::parse(*c.result));
  } else {
    // Must hold before the next lines, which read through got.failure.
    ASSERT_FALSE(got.ok()) << got.result.dump();
    EXPECT_EQ(got.failure->message, c.message);
    EXPECT_EQ(got.failure->status, c.status);
  }
}

TEST(ApiEnvelope, ModuleAnswers) {
  // A numeric code of 400 or more beats "success": 404 and 400.0 fail, 200 passes and the text
  // "500" is ignored. With a failing status even a small code is passed on, as 7 shows. A wrapper
  // is opened when "data" is its one key and the map inside has a status; otherwise the outer map
  // is judged, and having no status itself it fails with the general text.
  const std::vector<EnvelopeCase> cases = {
      {"success gives its data map", R"({"status":"success","data":{"a":1}})", R"({"a":1})"},
      {"success without data gives the whole map", R"({"status":"success","x":2})",
       R"({"status":"success","x":2})"},
      {"data that is a list gives the whole map", R"({"status":"success","data":[1,2]})",
       R"({"status":"success","data":[1,2]})"},
      {"code 404 with success fails with 404", R"({"status":"success","code":404,"message":"Không thấy"})",
       std::nullopt, "Không thấy", 404},
      {"code 400.0 counts as a number", R"({"status":"success","code":400.0})", std::nullopt,
       "Máy chủ báo lỗi", 400},
      {"code below 400 is fine", R"({"status":"success","code":200,"data":{"ok":true}})", R"({"ok":true})"},
      {"a code as text is fine", R"({"status":"success","code":"500","data":{}})", "{}"},
      {"error without message", R"({"status":"error"})", std::nullopt, "Máy chủ báo lỗi"},
      {"status false with message and code", R"({"status":false,"message":"Hết hạn","code":7})", std::nullopt,
       "Hết hạn", 7},
      {"a message that is not text is written out", R"({"status":"error","message":12})", std::nullopt, "12"},
      {"a null message counts as none", R"({"status":"error","message":null})", std::nullopt,
       "Máy chủ báo lỗi"},
      {"one-key wrapper is opened", R"({"data":{"status":"success","data":{"b":2}}})", R"({"b":2})"},
      {"one-key wrapper of a refusal", R"({"data":{"status":"error","message":"Không","code":403}})",
       std::nullopt, "Không", 403},
      {"wrapper with a second key is not opened", R"({"data":{"status":"success"},"x":1})", std::nullopt,
       "Máy chủ báo lỗi"},
      {"wrapper without status inside is not opened", R"({"data":{"b":2}})", std::nullopt,
       "Máy chủ báo lỗi"},
      {"a body that is not a map", R"([1,2])", std::nullopt, "Phản hồi không hợp lệ từ máy chủ"},
      {"a text body", R"("<html>")", std::nullopt, "Phản hồi không hợp lệ từ máy chủ"},
  };
  for (const auto& c : cases) expectOutcome(c, unwrapApiEnvelope(Json::parse(c.body)));
}

TEST(ApiEnvelope, ChatAndFormAnswers) {
  // Chat callers get the envelope itself, not its data. The code is left alone in both directions:
  // 404 beside "success" does not fail the call, and 422 beside a refusal does not become the
  // failure's status.
  const std::vector<EnvelopeCase> chat = {
      {"chat success is returned whole", R"({"status":"success","data":{"a":1}})",
       R"({"status":"success","data":{"a":1}})"},
      {"chat code is not read", R"({"status":"success","code":404})", R"({"status":"success","code":404})"},
      {"chat refusal has no status", R"({"status":"error","message":"Sai","code":422})", std::nullopt, "Sai"},
      {"chat map without status", R"({"a":1})", std::nullopt, "Máy chủ báo lỗi"},
      {"chat list", R"([])", std::nullopt, "Phản hồi không hợp lệ từ máy chủ"},
  };
  for (const auto& c : chat) expectOutcome(c, unwrapChatEnvelope(Json::parse(c.body)));

  // A missing status means success here, while the same {"a":1} fails as a chat answer. An error
  // inside data is still found, and a data map is taken even with other keys beside it.
  const std::vector<EnvelopeCase> form = {
      {"form data map beside other keys is taken", R"({"status":"success","data":{"f":1},"x":2})",
       R"({"f":1})"},
      {"form map without status succeeds", R"({"a":1})", R"({"a":1})"},
      {"form error inside data", R"({"data":{"status":"error","message":"Tệp lớn"}})", std::nullopt, "Tệp lớn"},
      {"form status false", R"({"status":false})", std::nullopt, "Máy chủ báo lỗi"},
      {"form code is not read", R"({"status":"success","code":500})", R"({"status":"success","code":500})"},
      {"form list", R"([1])", std::nullopt, "Phản hồi không hợp lệ từ máy chủ"},
  };
  for (const auto& c : form) expectOutcome(c, unwrapFormEnvelope(Json::parse(c.body)));
}

TEST(ApiEnvelope, HttpStatusesOfModuleCalls) {
  struct Case {
    int status;
    std::string body;  // raw answer
    std::optional<std::string> message;  // none: stays an HTTP error
  };
  // Statuses 400 to 499 become refusals, except 401, 408 and 429; 399, 499 and 500 pin the edges.
  // The text is the message of a JSON map. An HTML page, a list or a map without a message falls
  // back to the number, so 404 with a page gives "Lỗi 404".
  const std::vector<Case> cases = {
      {422, R"({"message":"Thiếu tên"})", "Thiếu tên"},
      {404, "<html><body>Not Found</body></html>", "Lỗi 404"},
      {400, R"({"error":"x"})", "Lỗi 400"},
      {403, R"([1])", "Lỗi 403"},
      {499, R"({"message":"cuối"})", "cuối"},
      {401, R"({"message":"hết phiên"})", std::nullopt},
      {408, "", std::nullopt},
      {429, R"({"message":"chậm lại"})", std::nullopt},
      {500, R"({"message":"sập"})", std::nullopt},
      {399, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    HttpError error;
    error.kind = HttpErrorKind::BadResponse;
    error.response = HttpResponse{};
    error.response->status = c.status;
    error.response->body = c.body;
    const auto got = httpStatusFailure(error);
    // Both sides must agree on whether there is a failure before the message is read through the
    // optional below.
    ASSERT_EQ(got.has_value(), c.message.has_value());
    if (got) {
      EXPECT_EQ(got->message, *c.message);
      EXPECT_EQ(got->status, c.status);
    }
  }
  // No response is set, so there is no status to turn into a refusal and the error must stay a
  // connection error.
  HttpError noAnswer;
  noAnswer.kind = HttpErrorKind::Connection;
  EXPECT_FALSE(httpStatusFailure(noAnswer));
}

TEST(ApiEnvelope, TranslatedTextsFollowTheLanguage) {
  core::applyAppLanguage("en");
  // No body and a map without a message take different routes to their text: the first is
  // translated, the second is not.
  const auto page = httpStatusFailure(404, std::nullopt);
  const auto map = httpStatusFailure(404, Json::object());
  const auto invalid = unwrapApiEnvelope(Json::array());
  const auto refused = unwrapApiEnvelope(Json{{"status", "error"}});
  // Switched back before the checks, so a failed one cannot leave later tests in English. It also
  // shows that the text is fixed when the failure is made: page still reads "Error 404"
  // afterwards.
  core::applyAppLanguage("vi");
  EXPECT_EQ(page->message, "Error 404");
  EXPECT_EQ(invalid.failure->message, "Invalid answer from the server");
  // These two are used as written.
  EXPECT_EQ(map->message, "Lỗi 404");
  EXPECT_EQ(refused.failure->message, "Máy chủ báo lỗi");
}

// Builds an error as the HTTP layer would report it. Status 0 stands for no answer and leaves
// response unset; any other value adds a response with an empty body.
HttpError httpError(HttpErrorKind kind, HttpErrorCause cause = HttpErrorCause::None, int status = 0) {
  HttpError error;
  error.kind = kind;
  error.cause = cause;
  error.message = "m";
  if (status != 0) {
    error.response = HttpResponse{};
    error.response->status = status;
  }
  return error;
}

TEST(ApiErrors, RetryableFailures) {
  struct Case {
    const char* name;
    Failure failure;
    bool retryable;
  };
  using K = HttpErrorKind;
  using C = HttpErrorCause;
  // The kind of failure decides first, then the status or the cause. A 503 inside an ApiFailure is
  // final, while the same number as an HTTP answer may be tried again. For Unknown the cause
  // decides: Socket and Protocol are retryable, File and None are not, even with a status of 401
  // attached.
  const std::vector<Case> cases = {
      {"api failure", ApiFailure{"x", 503}, false},
      {"network failure", NetworkFailure{"x"}, true},
      {"socket failure", SocketFailure{"x"}, true},
      {"state failure", StateFailure{"x"}, false},
      {"connection time-out", httpError(K::ConnectionTimeout), true},
      {"send time-out", httpError(K::SendTimeout), true},
      {"receive time-out", httpError(K::ReceiveTimeout), true},
      {"connection error", httpError(K::Connection, C::Socket), true},
      {"bad certificate", httpError(K::BadCertificate), false},
      {"cancelled", httpError(K::Cancelled), false},
      {"HTTP 500", httpError(K::BadResponse, C::None, 500), true},
      {"HTTP 503", httpError(K::BadResponse, C::None, 503), true},
      {"HTTP 408", httpError(K::BadResponse, C::None, 408), true},
      {"HTTP 429", httpError(K::BadResponse, C::None, 429), true},
      {"HTTP 404", httpError(K::BadResponse, C::None, 404), false},
      {"HTTP 401", httpError(K::BadResponse, C::None, 401), false},
      {"HTTP 499", httpError(K::BadResponse, C::None, 499), false},
      {"unknown from the socket", httpError(K::Unknown, C::Socket), true},
      {"unknown protocol error", httpError(K::Unknown, C::Protocol), true},
      {"unknown file error", httpError(K::Unknown, C::File), false},
      {"session ended (unknown, no cause)", httpError(K::Unknown, C::None, 401), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRetryableError(c.failure), c.retryable) << c.name;
}

TEST(ApiErrors, DisplayTexts) {
  struct Case {
    std::string display;
    std::string shown;
  };
  // Two steps. First a leading run of letters ending in "Exception" goes, with an optional colon
  // and the blanks after it; a blank or underscore in front prevents that. Then the first "Bad
  // state: " goes, wherever it stands. So "SocketException: Bad state: a Bad state: b" becomes
  // "Bad state: a Bad state: b", then "a Bad state: b".
  const std::vector<Case> cases = {
      {"SocketException: Connection refused", "Connection refused"},
      {"SocketException Connection refused", "Connection refused"},
      {"Exception:   x", "x"},
      {"FormatException:x", "x"},
      {"HttpExceptionException: y", "y"},
      {"Bad state: không gửi được", "không gửi được"},
      {"SocketException: Bad state: a Bad state: b", "a Bad state: b"},
      {"lỗi Bad state: c", "lỗi c"},
      {"Lỗi 404", "Lỗi 404"},
      {"Lỗi SocketException: z", "Lỗi SocketException: z"},
      {" SocketException: leading blank stays", " SocketException: leading blank stays"},
      {"My_Exception: underscore is not a letter", "My_Exception: underscore is not a letter"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorText(c.display), c.shown) << c.display;

  // The display text adds the prefix that errorText takes off again, so the user sees the bare
  // message.
  EXPECT_EQ(failureDisplayText(SocketFailure{"Mất kết nối"}), "SocketException: Mất kết nối");
  EXPECT_EQ(errorText(SocketFailure{"Mất kết nối"}), "Mất kết nối");
  EXPECT_EQ(failureDisplayText(StateFailure{"đã dừng"}), "Bad state: đã dừng");
  EXPECT_EQ(errorText(StateFailure{"đã dừng"}), "đã dừng");
  EXPECT_EQ(errorText(ApiFailure{"Thiếu tên", 422}), "Thiếu tên");
  EXPECT_EQ(errorText(NetworkFailure{"Hết giờ"}), "Hết giờ");
  const std::string http = errorText(httpError(HttpErrorKind::Connection));
  EXPECT_NE(http.find("connection error"), std::string::npos) << http;
}

TEST(ApiBody, ModulesThatGetTheUserId) {
  struct Case {
    const char* path;
    bool getsId;
  };
  // The name after "api/v1/app/" must match a listed module exactly, including case. A query and
  // one trailing slash are ignored: "api-task/" matches, but "api-task//" still ends in a slash
  // and does not. A deeper path such as "api-task/list" counts as another module and gets the id.
  const std::vector<Case> cases = {
      {"api/v1/app/api-chat", true},
      {"api/v1/app/api-task", false},
      {"api/v1/app/api-task/", false},
      {"api/v1/app/api-task//", true},
      {"api/v1/app/api-task?x=1", false},
      {"/company/api/v1/app/api-sales", false},
      {"api/v1/app/api-ai", false},
      {"api/v1/app/api-ai-assist", false},
      {"api/v1/app/api-ai-other", true},
      {"api/v1/app/api-Task", true},
      {"api/v1/app/api-tasks", true},
      {"api/v1/app/api-task/list", true},
      {"api-task", true},
      {"api/v1/app/api-notification", false},
      {"api/v1/app/api-callcenter", false},
      {"api/v1/app/api-channel", false},
      {"api/v1/app/api-document", false},
      {"api/v1/app/api-approval", false},
      {"api/v1/app/api-connect", false},
      {"api/v1/app/api-ads", false},
      {"api/v1/app/api-mktools", false},
      {"bootstrap", true},
  };
  for (const auto& c : cases) EXPECT_EQ(moduleBodyGetsUserId(c.path), c.getsId) << c.path;
}

TEST(ApiBody, JsonBodies) {
  struct Case {
    const char* name;
    const char* path;
    const char* params;
    std::string body;  // the JSON sent
    bool slow;
  };
  // The two session fields follow opposite rules: an id from the caller stays, even as the number
  // 5, while a token from the caller is overwritten. Parameters are laid over the action, so one
  // named "action" replaces it.
  const std::vector<Case> cases = {
      {"chat module gets id and token", "api/v1/app/api-chat", R"({"q":1})",
       R"({"action":"a","q":1,"id":"u7","tokenLoginApp":"T"})", false},
      {"task module gets no id", "api/v1/app/api-task", R"({"q":1})", R"({"action":"a","q":1,"tokenLoginApp":"T"})",
       false},
      {"an id of the caller is kept", "api/v1/app/api-chat", R"({"id":5})",
       R"({"action":"a","id":5,"tokenLoginApp":"T"})", false},
      {"a given token is replaced", "api/v1/app/api-task", R"({"tokenLoginApp":"old"})",
       R"({"action":"a","tokenLoginApp":"T"})", false},
      {"_slow is never sent", "api/v1/app/api-task", R"({"_slow":true,"q":2})",
       R"({"action":"a","q":2,"tokenLoginApp":"T"})", true},
      {"_slow other than true is not slow", "api/v1/app/api-task", R"({"_slow":"yes"})",
       R"({"action":"a","tokenLoginApp":"T"})", false},
      {"a parameter named action wins", "api/v1/app/api-task", R"({"action":"b"})",
       R"({"action":"b","tokenLoginApp":"T"})", false},
      {"no parameters", "api/v1/app/api-chat", "null", R"({"action":"a","id":"u7","tokenLoginApp":"T"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleCallBody call = moduleCallBody("a", Json::parse(c.params));
    EXPECT_EQ(call.slow, c.slow);
    // The slow flag lives on only as this longer wait, since the key itself is removed from the
    // body.
    EXPECT_EQ(call.receiveTimeoutMs, c.slow ? 150'000 : 30'000);
    EXPECT_EQ(withSessionFields(call.body, c.path, "u7", "T"), Json::parse(c.body));
  }
  // A list has no place for named fields, so it must come back unchanged.
  EXPECT_EQ(withSessionFields(Json::array({1}), "api/v1/app/api-chat", "u7", "T"), Json::array({1}));
}

TEST(ApiBody, MultipartBodiesAlwaysGetTheUserId) {
  struct Case {
    const char* name;
    std::vector<HttpPart> parts;
    std::vector<std::pair<std::string, std::string>> sent;  // name, value
  };
  // There is no path argument here, so the module list plays no part. The file part has an empty
  // value and shows up as {"f", ""}, which pins its place. Old tokens are removed wherever they
  // stand and one new token goes last: x, a=1, y becomes a=1, id, T.
  const std::vector<Case> cases = {
      {"id and token are appended", {HttpPart::text("action", "up"), HttpPart::file("f", "/tmp/a.txt")},
       {{"action", "up"}, {"f", ""}, {"id", "u7"}, {"tokenLoginApp", "T"}}},
      {"an id field is kept", {HttpPart::text("id", "9")}, {{"id", "9"}, {"tokenLoginApp", "T"}}},
      {"every old token is dropped",
       {HttpPart::text("tokenLoginApp", "x"), HttpPart::text("a", "1"), HttpPart::text("tokenLoginApp", "y")},
       {{"a", "1"}, {"id", "u7"}, {"tokenLoginApp", "T"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> sent;
    for (const auto& part : withSessionFields(c.parts, "u7", "T")) sent.emplace_back(part.name, part.value);
    EXPECT_EQ(sent, c.sent);
  }
}

}  // namespace
}  // namespace qv::server
