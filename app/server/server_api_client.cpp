/*
 * Passes server calls to the worker and local settings to the settings DAO, and hands each result
 * to a callback. Database outcomes of single reads and writes are converted to Outcome, so callers
 * handle them like worker replies. A conversation's detail takes both routes:
 * requestConversationDetail asks the worker for it, and watchConversationDetail follows the stored
 * copy.
 */
#include "app/server/server_api_client.h"

#include <utility>

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/store/store_database.h"

namespace qv::server {

void ApiClient::call(const std::string& modulePath, const std::string& action, Json params,
                     OutcomeCallback done) const {
  worker_->call(apiRequest(action, std::move(params), modulePath, true), std::move(done), ReplyType::map);
}

void ApiClient::callForm(const std::string& action, const FormFields& fields, OutcomeCallback done,
                         std::optional<std::string> modulePath) const {
  // Without a module path the worker sends it to the chat module, as JSON like any chat call.
  Json params = modulePath ? formFieldsToJson(fields) : formFieldsToMap(fields);
  // modulePath may be moved only now, since the shape of params was chosen from it above. With a
  // path, f=1 and f=2 travel as two pairs; without one they become {"f": 2}.
  worker_->call(apiRequest(action, std::move(params), std::move(modulePath), false), std::move(done),
                ReplyType::map);
}

void ApiClient::saveSetting(const std::string& key, const std::string& value, OutcomeCallback done) const {
  // The lambda holds done but not this client, so the client need not be alive when the outcome
  // arrives. Success is reported as null.
  database_->settingsDao().write(key, value, [done = std::move(done)](db::DbOutcome<store::Count> outcome) {
    if (!done) return;
    done(outcome.ok() ? Outcome::of(nullptr) : Outcome::failed(StateFailure{outcome.error()}));
  });
}

void ApiClient::loadSetting(const std::string& key, OutcomeCallback done) const {
  database_->settingsDao().read(key, [done = std::move(done)](db::DbOutcome<store::OptText> outcome) {
    if (!done) return;
    if (!outcome.ok()) {
      done(Outcome::failed(StateFailure{outcome.error()}));
      return;
    }
    // The text is handed over as a JSON string, not parsed: a stored 5 arrives as "5".
    done(Outcome::of(outcome.value() ? Json(*outcome.value()) : Json(nullptr)));
  });
}

void ApiClient::requestConversationDetail(const std::string& conversationId, OutcomeCallback done) const {
  worker_->call(makeRequest(request_kind::kConversationDetail, {{"conversationId", conversationId}}), std::move(done),
                ReplyType::map);
}

db::DbWatch ApiClient::watchConversationDetail(const std::string& conversationId,
                                               std::function<void(Json)> onDetail) const {
  return database_->settingsDao().watchValue(
      store::conversationDetailKey(conversationId), [onDetail = std::move(onDetail)](db::DbOutcome<store::OptText> value) {
        if (!value.ok()) return;
        // With exceptions off, broken text parses to a discarded value, which is no object and so
        // reaches onDetail as null, as does a list like [1].
        Json detail = value.value() ? Json::parse(*value.value(), nullptr, false) : Json(nullptr);
        onDetail(detail.is_object() ? std::move(detail) : Json(nullptr));
      });
}

void callAiApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done) {
  client.call(kAiModulePath, action, std::move(params), std::move(done));
}

void callAiAssistApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done) {
  client.call(kAiAssistModulePath, action, std::move(params), std::move(done));
}

void callConnectApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done) {
  client.call(kConnectModulePath, action, std::move(params), std::move(done));
}

}  // namespace qv::server
