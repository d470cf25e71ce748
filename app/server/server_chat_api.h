// The worker's client of the server API: module calls with JSON or multipart bodies, chat-module
// calls and uploads. Adds the session's credentials to every request, waits out the cool-down
// after HTTP 429 and re-sends, renews the token once and re-sends after HTTP 401, and turns the
// server's envelopes into result maps or failures. One per worker, on the worker's loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/server/server_api_body.h"
#include "app/server/server_outcome.h"
#include "app/server/server_session_keeper.h"
#include "platform/http/platform_http.h"

namespace qv::server {

// The chat module's path.
inline constexpr const char* kChatModulePath = "api/v1/app/api-chat";
// Uploads wait this long for the answer, and this long for the body to go out.
inline constexpr std::int64_t kUploadReceiveTimeoutMs = 300'000;
inline constexpr std::int64_t kUploadSendTimeoutMs = 1'800'000;
// A file sent with a chat message: the body may take this long to go out, the answer this long.
inline constexpr std::int64_t kSystemUploadSendTimeoutMs = 600'000;
inline constexpr std::int64_t kSystemUploadReceiveTimeoutMs = 120'000;

class ChatApi {
 public:
  static std::unique_ptr<ChatApi> create(SessionKeeper& keeper);
  explicit ChatApi(SessionKeeper& keeper);
  ~ChatApi();
  ChatApi(const ChatApi&) = delete;
  ChatApi& operator=(const ChatApi&) = delete;

  // No module path: the chat module (call); json: callModule; else a multipart form whose fields
  // are "action", then params in their order (formFieldsFromJson).
  void send(const std::string& action, const Json& params, bool json,
            const std::optional<std::string>& modulePath, OutcomeCallback done);
  // A JSON module call; "_slow": true in params waits 150 s and is never sent.
  void callModule(const std::string& modulePath, const std::string& action, const Json& params,
                  OutcomeCallback done);
  // A chat-module call: a map whose "status" is "success" is the result, whole.
  void call(const std::string& action, const Json& params, OutcomeCallback done);
  // Text fields first (in their order), then one part named fileField per file path.
  void uploadFiles(const std::string& modulePath, const FormFields& fields, const std::vector<std::string>& files,
                   const std::string& fileField, OutcomeCallback done);
  // One file of an outgoing message ("upload_system_file"; fileType "image" or "document"), sent
  // under fileName; the result is the answer's "data" map, else the answer.
  void uploadSystemFile(const std::string& path, const std::string& fileType, const std::string& fileName,
                        OutcomeCallback done);

  void setReaction(const std::string& messageId, const std::string& emoji, bool add, OutcomeCallback done);
  void updateConversationSettings(const std::string& conversationId, std::optional<bool> isPinned,
                                  std::optional<bool> notificationsEnabled, std::optional<bool> markedUnread,
                                  std::optional<bool> isHidden, bool clearHistory, OutcomeCallback done);
  // The tags of the conversation's channel read by parseTagList: the answer's own "tags", else
  // "data" when it is a list, else the list "tags" inside "data".
  void tagPresets(const std::string& conversationId, OutcomeCallback done);

  // Runs after every answer with a status in 200..299 (the connection supervisor's hook).
  void setResponseHook(std::function<void()> hook) { responseHook_ = std::move(hook); }
  // Epoch ms before which no request leaves, after an HTTP 429; none until the first one.
  std::optional<std::int64_t> cooldownUntil() const { return cooldownUntil_; }
  void extendCooldown(std::int64_t delayMs);

  SessionKeeper& keeper() { return keeper_; }
  // HTTP requests that left so far, re-sends included (tests and diagnostics).
  int requestsSent() const { return requestsSent_; }

  struct Pending;  // one request with its re-send state; internal

 private:
  // POSTs body to modulePath (relative to the session's base URL) through the request steps;
  // done gets the answer of the last send.
  void post(const std::string& modulePath, HttpBody body, std::optional<std::int64_t> receiveTimeoutMs,
            std::optional<std::int64_t> sendTimeoutMs, HttpCallback done);
  // Waits out the cool-down, then (when renew) lets the keeper renew a token close to expiry.
  void dispatch(const std::shared_ptr<Pending>& pending, bool renew);
  // Adds the session's headers and body fields and sends.
  void transmit(const std::shared_ptr<Pending>& pending);
  void onAnswer(const std::shared_ptr<Pending>& pending, HttpResult result);
  void onUnauthorized(const std::shared_ptr<Pending>& pending, HttpResult result);
  void rejectEnded(const std::shared_ptr<Pending>& pending, HttpResult result, const std::string& code);

  SessionKeeper& keeper_;
  std::unique_ptr<HttpClient> client_;
  std::optional<std::int64_t> cooldownUntil_;
  std::function<void()> responseHook_;
  int requestsSent_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Catalogue lists; elements that are not maps are skipped.
// {"id", "label"}: entries without an id are skipped; the label falls back to the id.
Json parseOptionList(const Json& list);
// {"name", "color"}: the name trimmed (entries left without one are skipped); the colour as text,
// "" when absent.
Json parseTagList(const Json& list);
// {"id", "name", "type"}: entries without an id are skipped; the name is "display_name", else
// "name"; the type "channel_type"; missing texts are "".
Json parseChannelList(const Json& list);

// Seconds to wait after an HTTP 429: "retry-after" as a whole number, else 2 << attempt (0 above
// 63), clamped to 1..30.
std::int64_t retryDelaySeconds(const HttpResponse& response, int attempt);

}  // namespace qv::server
