/*
 * Sorts a parsed server answer into a result map or an ApiFailure, with one unwrap function per
 * kind of call because each judges success differently. Module and chat answers must say
 * "success", while a form answer passes unless it says it failed. The status functions do the same
 * for HTTP errors and give none for those that must stay errors.
 */
#include "app/server/server_api_envelope.h"

#include <cmath>
#include <limits>

#include "app/core/core_translate.h"

namespace qv::server {

namespace {

// The "message" field as text; none when absent or null.
std::optional<std::string> messageOf(const Json& map) {
  const auto it = map.find("message");
  if (it == map.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

ApiOutcome refused(const Json& map, std::optional<int> status) {
  return {Json::object(), ApiFailure{messageOf(map).value_or(kServerReportedError), status}};
}

ApiOutcome invalidAnswer() { return {Json::object(), ApiFailure{invalidAnswerText(), std::nullopt}}; }

// A numeric "code" as an integer (fractions dropped, far values clamped).
std::optional<int> numericCode(const Json& map) {
  const auto it = map.find("code");
  if (it == map.end() || !it->is_number()) return std::nullopt;
  // Clamped below because casting a double outside int's range is undefined: 399.5 gives 399, 1e12
  // gives the largest int.
  const double value = std::trunc(it->get<double>());
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Exact and case-sensitive; the type is tested first because get throws on a non-string.
bool isSuccessStatus(const Json& map) {
  const auto it = map.find("status");
  return it != map.end() && it->is_string() && it->get<std::string>() == "success";
}

}  // namespace

std::string invalidAnswerText() { return core::translateText("Phản hồi không hợp lệ từ máy chủ"); }

ApiOutcome unwrapApiEnvelope(Json body) {
  if (!body.is_object()) return invalidAnswer();
  Json* map = &body;
  // {"data": {"status": "success", "data": {"x": 1}}} is opened and ends as {"x": 1}. A lone
  // {"data": {"x": 1}} stays closed, has no status and is refused.
  if (body.size() == 1) {
    const auto data = body.find("data");
    if (data != body.end() && data->is_object() && data->contains("status")) map = &*data;
  }
  const std::optional<int> code = numericCode(*map);
  // The code is compared as sent, so 399.5 is still a success.
  const bool failedCode = code && map->at("code").get<double>() >= 400;
  // A "success" with code 500 is refused with status 500; a code sent as the text "500" is not
  // numeric and is ignored.
  if (isSuccessStatus(*map) && !failedCode) {
    const auto data = map->find("data");
    // When data is a list or missing, the whole envelope is returned, so the result is still a
    // map.
    return {std::move(data != map->end() && data->is_object() ? *data : *map), std::nullopt};
  }
  return refused(*map, code);
}

ApiOutcome unwrapChatEnvelope(Json body) {
  if (!body.is_object()) return invalidAnswer();
  if (isSuccessStatus(body)) return {std::move(body), std::nullopt};
  return refused(body, std::nullopt);
}

ApiOutcome unwrapFormEnvelope(Json body) {
  if (!body.is_object()) return invalidAnswer();
  const auto data = body.find("data");
  Json& map = data != body.end() && data->is_object() ? *data : body;
  const auto status = map.find("status");
  // Only these two values fail, so a map with no status at all succeeds.
  if (status != map.end() && ((status->is_string() && status->get<std::string>() == "error") ||
                              (status->is_boolean() && !status->get<bool>()))) {
    return refused(map, std::nullopt);
  }
  return {std::move(map), std::nullopt};
}

std::optional<ApiFailure> httpStatusFailure(int status, const std::optional<Json>& body) {
  // 401 renews the token, 408 and 429 are retried: they stay HTTP errors.
  if (status < 400 || status > 499 || status == 401 || status == 408 || status == 429) return std::nullopt;
  const std::string s = std::to_string(status);
  if (body && body->is_object()) return ApiFailure{messageOf(*body).value_or("Lỗi " + s), status};
  return ApiFailure{core::translateText("Lỗi {s}", {{"s", s}}), status};
}

std::optional<ApiFailure> httpStatusFailure(const HttpError& error) {
  // Without a response there is no status to judge.
  if (!error.response) return std::nullopt;
  return httpStatusFailure(error.response->status, error.response->json());
}

}  // namespace qv::server
