// The interface's facade of the server API. It opens no connection itself: every call becomes an
// ApiRequest for the account's sync worker, and the reply is the result map, an ApiFailure, a
// NetworkFailure or a plain failure. Interface thread; a new one for every open session.
#pragma once

#include <optional>
#include <string>

#include "app/server/server_api_body.h"
#include "app/server/server_outcome.h"
#include "platform/db/platform_db_worker.h"
#include "platform/json/platform_json.h"

namespace qv::store {
class ChatDatabase;
}

namespace qv::server {

class WorkerHandle;

inline constexpr const char* kAiModulePath = "api/v1/app/api-ai";
inline constexpr const char* kAiAssistModulePath = "api/v1/app/api-ai-assist";
inline constexpr const char* kConnectModulePath = "api/v1/app/api-connect";

class ApiClient {
 public:
  // Both belong to the open session and outlive this client.
  ApiClient(store::ChatDatabase& database, WorkerHandle& worker) : database_(&database), worker_(&worker) {}

  // One action of a module with a JSON body; done gets the result map.
  void call(const std::string& modulePath, const std::string& action, Json params, OutcomeCallback done) const;
  void call(const std::string& modulePath, const std::string& action, OutcomeCallback done) const {
    call(modulePath, action, Json::object(), std::move(done));
  }
  // The same with a multipart form body whose fields go out in their order; without a module
  // path the chat module, as JSON.
  void callForm(const std::string& action, const FormFields& fields, OutcomeCallback done,
                std::optional<std::string> modulePath = std::nullopt) const;

  // The account's local settings (table "settings"): done gets the outcome of the write, or
  // the stored text (null when the key has none).
  void saveSetting(const std::string& key, const std::string& value, OutcomeCallback done = {}) const;
  void loadSetting(const std::string& key, OutcomeCallback done) const;

  // Asks the sync worker to fetch a conversation's detail from the server; the worker keeps it in
  // the settings (store::conversationDetailKey) and stores the conversation. done gets the
  // worker's reply (the detail map) or its failure.
  void requestConversationDetail(const std::string& conversationId, OutcomeCallback done) const;
  // The kept detail at once and after every change: the JSON object, or null while the value is
  // missing or is not a JSON object. A failed read is skipped (the last value stands).
  db::DbWatch watchConversationDetail(const std::string& conversationId, std::function<void(Json)> onDetail) const;

  store::ChatDatabase& database() const { return *database_; }
  WorkerHandle& worker() const { return *worker_; }

 private:
  store::ChatDatabase* database_;
  WorkerHandle* worker_;
};

void callAiApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done);
// The assistants' module: sessions, reviews, report schedules and the questions about a task or a
// project (those run a model: pass "_slow").
void callAiAssistApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done);
void callConnectApi(const ApiClient& client, const std::string& action, Json params, OutcomeCallback done);

}  // namespace qv::server
