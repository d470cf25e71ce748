// The server's answer envelopes turned into a result map or an ApiFailure. Module answers are
// maps {status, message, code, data}; some modules wrap the whole envelope once more in a map
// whose only key is "data".
#pragma once

#include <optional>
#include <string>

#include "app/server/server_api_errors.h"
#include "platform/http/platform_http.h"
#include "platform/json/platform_json.h"

namespace qv::server {

// A result map, or the failure that replaces it.
struct ApiOutcome {
  Json result = Json::object();
  std::optional<ApiFailure> failure;
  bool ok() const { return !failure; }
};

// Failure message of an envelope without "message"; used as written.
inline constexpr const char* kServerReportedError = "Máy chủ báo lỗi";

// The translated "Phản hồi không hợp lệ từ máy chủ": an answer body that is not a map.
std::string invalidAnswerText();

// A JSON module call's answer: a map body (one "data"-only wrapper holding a map with "status"
// is opened first) succeeds when "status" is "success" and "code" is not a number of 400 or
// more, giving its "data" when that is a map, else the whole map. Otherwise an ApiFailure with
// "message" (or "Máy chủ báo lỗi") and "code" as the status.
// Each takes the body by value and moves its result out: an answer may carry a whole file.
ApiOutcome unwrapApiEnvelope(Json body);

// A chat-module answer: a map whose "status" is "success" is the result, whole; another map
// fails with its "message" (or "Máy chủ báo lỗi"), status none.
ApiOutcome unwrapChatEnvelope(Json body);

// A multipart module call's answer: its "data" when that is a map, else the map itself; fails
// when that map's "status" is "error" or false.
ApiOutcome unwrapFormEnvelope(Json body);

// An HTTP answer with a status from 400 to 499 other than 401, 408 and 429 becomes an
// ApiFailure with that status: the map body's "message", else "Lỗi <status>"; a body that is
// not a map gives the translated "Lỗi {s}". Every other status gives none (it stays an HTTP
// error). body is the answer parsed as JSON, none when it is not JSON.
std::optional<ApiFailure> httpStatusFailure(int status, const std::optional<Json>& body);
// The same for an HTTP client error; none unless it carries such an answer.
std::optional<ApiFailure> httpStatusFailure(const HttpError& error);

}  // namespace qv::server
