// ChatApi's calls: their bodies, time-outs and how each turns the server's answer into a result
// map or a failure.
#include "app/server/server_chat_api.h"

#include <utility>

#include "app/core/core_translate.h"
#include "app/server/server_api_body.h"
#include "app/server/server_api_envelope.h"

namespace qv::server {

namespace {


Outcome fromEnvelope(ApiOutcome outcome) {
  return outcome.ok() ? Outcome::of(std::move(outcome.result)) : Outcome::failed(*outcome.failure);
}

Json bodyOf(const HttpResult& result) { return result.response.json().value_or(Json()); }

// JSON module and chat calls: a refusing 4xx answer is an ApiFailure; 401, 408, 429, 5xx and
// transport failures stay HTTP errors.
std::optional<Failure> jsonCallFailure(const HttpResult& result) {
  if (result.ok()) return std::nullopt;
  if (auto refused = httpStatusFailure(*result.error)) return Failure{*refused};
  return Failure{*result.error};
}

// Uploads: every 4xx but 401 is an ApiFailure, 408 and 429 included (after the re-sends).
std::optional<Failure> uploadFailure(const HttpResult& result) {
  if (result.ok()) return std::nullopt;
  const HttpError& error = *result.error;
  const int status = error.status();
  if (status < 400 || status > 499 || status == 401) return Failure{error};
  if (auto refused = httpStatusFailure(error)) return Failure{*refused};
  // 408 and 429, which module calls leave as HTTP errors: the same texts under that status.
  const std::string s = std::to_string(status);
  const std::optional<Json> body = error.response->json();
  if (body && body->is_object()) {
    const auto message = body->find("message");
    const bool has = message != body->end() && !message->is_null();
    return Failure{ApiFailure{has ? formFieldText(*message) : "Lỗi " + s, status}};
  }
  return Failure{ApiFailure{core::translateText("Lỗi {s}", {{"s", s}}), status}};
}

// The tag list of a presets answer: the answer's own "tags"; some servers put it under "data"
// (a list, or a map holding "tags") instead.
Json tagListOf(const Json& answer) {
  const auto isList = [](const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_array() ? &*it : nullptr;
  };
  const Json* list = isList(answer, "tags");
  if (list == nullptr) {
    if (const auto data = answer.find("data"); data != answer.end()) {
      if (data->is_array()) list = &*data;
      else if (data->is_object()) list = isList(*data, "tags");
    }
  }
  return parseTagList(list != nullptr ? *list : Json::array());
}

}  // namespace

void ChatApi::send(const std::string& action, const Json& params, bool json,
                   const std::optional<std::string>& modulePath, OutcomeCallback done) {
  if (!modulePath) {
    call(action, params, std::move(done));
    return;
  }
  if (json) {
    callModule(*modulePath, action, params, std::move(done));
    return;
  }
  std::vector<HttpPart> parts{HttpPart::text("action", action)};
  for (HttpPart& part : formTextParts(formFieldsFromJson(params))) parts.push_back(std::move(part));
  // Form answers keep every HTTP error as it is; only the envelope can refuse.
  post(*modulePath, HttpBody::ofParts(std::move(parts)), std::nullopt, std::nullopt,
       [done = std::move(done)](HttpResult result) {
         if (!result.ok()) {
           done(Outcome::failed(*result.error));
           return;
         }
         done(fromEnvelope(unwrapFormEnvelope(bodyOf(result))));
       });
}

void ChatApi::callModule(const std::string& modulePath, const std::string& action, const Json& params,
                         OutcomeCallback done) {
  ModuleCallBody body = moduleCallBody(action, params);
  post(modulePath, HttpBody::ofJson(std::move(body.body)), body.receiveTimeoutMs, std::nullopt,
       [done = std::move(done)](HttpResult result) {
         if (auto failure = jsonCallFailure(result)) {
           done(Outcome::failed(std::move(*failure)));
           return;
         }
         done(fromEnvelope(unwrapApiEnvelope(bodyOf(result))));
       });
}

void ChatApi::call(const std::string& action, const Json& params, OutcomeCallback done) {
  // Chat calls always take the default time-outs; a "_slow" marker is dropped all the same.
  ModuleCallBody body = moduleCallBody(action, params);
  post(kChatModulePath, HttpBody::ofJson(std::move(body.body)), std::nullopt, std::nullopt,
       [done = std::move(done)](HttpResult result) {
         if (auto failure = jsonCallFailure(result)) {
           done(Outcome::failed(std::move(*failure)));
           return;
         }
         done(fromEnvelope(unwrapChatEnvelope(bodyOf(result))));
       });
}

namespace {

// An upload's answer: a plain envelope (no one-key wrapper, no "code") whose "data" map, else the
// answer itself, is the result.
Outcome uploadOutcome(const HttpResult& result) {
  if (auto failure = uploadFailure(result)) return Outcome::failed(std::move(*failure));
  const Json body = bodyOf(result);
  if (!body.is_object()) return Outcome::failed(ApiFailure{invalidAnswerText(), std::nullopt});
  const auto status = body.find("status");
  if (status != body.end() && status->is_string() && status->get<std::string>() == "success") {
    const auto data = body.find("data");
    return Outcome::of(data != body.end() && data->is_object() ? *data : body);
  }
  const auto message = body.find("message");
  const bool has = message != body.end() && !message->is_null();
  return Outcome::failed(ApiFailure{has ? formFieldText(*message) : kServerReportedError, std::nullopt});
}

}  // namespace

void ChatApi::uploadFiles(const std::string& modulePath, const FormFields& fields,
                          const std::vector<std::string>& files, const std::string& fileField, OutcomeCallback done) {
  std::vector<HttpPart> parts = formTextParts(fields);
  for (const std::string& path : files) parts.push_back(HttpPart::file(fileField, path));
  post(modulePath, HttpBody::ofParts(std::move(parts)), kUploadReceiveTimeoutMs, kUploadSendTimeoutMs,
       [done = std::move(done)](HttpResult result) { done(uploadOutcome(result)); });
}

void ChatApi::uploadSystemFile(const std::string& path, const std::string& fileType, const std::string& fileName,
                               OutcomeCallback done) {
  std::vector<HttpPart> parts = formTextParts({{"action", "upload_system_file"}, {"file_type", fileType}});
  parts.push_back(HttpPart::file("file", path, fileName));
  post(kChatModulePath, HttpBody::ofParts(std::move(parts)), kSystemUploadReceiveTimeoutMs,
       kSystemUploadSendTimeoutMs, [done = std::move(done)](HttpResult result) { done(uploadOutcome(result)); });
}

void ChatApi::setReaction(const std::string& messageId, const std::string& emoji, bool add, OutcomeCallback done) {
  call(add ? "add_reaction" : "remove_reaction", {{"message_id", messageId}, {"emoji", emoji}}, std::move(done));
}

void ChatApi::updateConversationSettings(const std::string& conversationId, std::optional<bool> isPinned,
                                         std::optional<bool> notificationsEnabled, std::optional<bool> markedUnread,
                                         std::optional<bool> isHidden, bool clearHistory, OutcomeCallback done) {
  Json params = {{"conversation_id", conversationId}};
  if (isPinned) params["is_pinned"] = *isPinned;
  if (notificationsEnabled) params["notifications_enabled"] = *notificationsEnabled;
  if (markedUnread) params["marked_unread"] = *markedUnread;
  if (isHidden) params["is_hidden"] = *isHidden;
  if (clearHistory) params["clear_history"] = true;
  call("update_conversation_settings", params, std::move(done));
}

void ChatApi::tagPresets(const std::string& conversationId, OutcomeCallback done) {
  call("get_channel_contact_tag_presets", {{"conversation_id", conversationId}},
       [done = std::move(done)](Outcome outcome) {
         if (!outcome.ok()) {
           done(std::move(outcome));
           return;
         }
         done(Outcome::of(tagListOf(outcome.value)));
       });
}

}  // namespace qv::server
