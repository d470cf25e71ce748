// The messages between the interface and the sync worker. Both ports carry JSON copies:
// the command port "main->worker" carries envelopes, the reply port "worker->main" the
// handshake, replies and pushed events. Requests are a kind name and that kind's fields.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/core_account_paths.h"
#include "app/core/core_stored_session.h"
#include "app/server/server_api_body.h"
#include "app/server/server_outcome.h"
#include "platform/db/platform_db_worker.h"
#include "platform/json/platform_json.h"

namespace qv::server {

// What the worker starts with; the reply port is added by WorkerHandle::spawn.
struct WorkerStart {
  db::DbConnector databaseConnectPort;
  core::AccountPaths paths;
  core::StoredSession session;
};

// Request kinds, as sent on the wire.
namespace request_kind {
inline constexpr const char* kShutdown = "shutdown";
inline constexpr const char* kWorkerLog = "worker_log";
inline constexpr const char* kSocketState = "socket_state";
inline constexpr const char* kResume = "resume";
inline constexpr const char* kKickQueues = "kick_queues";
inline constexpr const char* kCancelFullSync = "cancel_full_sync";
inline constexpr const char* kFullSync = "full_sync";
inline constexpr const char* kDeleteDownloadedFile = "delete_downloaded_file";
inline constexpr const char* kClearConversationMedia = "clear_conversation_media";
inline constexpr const char* kMediaCleanup = "media_cleanup";
inline constexpr const char* kUploadFiles = "upload_files";
inline constexpr const char* kDownloadFile = "download_file";
inline constexpr const char* kAutoDownloadBackfill = "auto_download_backfill";
inline constexpr const char* kApi = "api";
inline constexpr const char* kLeaveConversation = "leave_conversation";
inline constexpr const char* kRenameConversation = "rename_conversation";
inline constexpr const char* kRemoveMember = "remove_member";
inline constexpr const char* kAddMembers = "add_members";
inline constexpr const char* kCreateDirectConversation = "create_direct_conversation";
inline constexpr const char* kCreateGroup = "create_group";
inline constexpr const char* kConversationDetail = "conversation_detail";
inline constexpr const char* kSetConversationTags = "set_conversation_tags";
inline constexpr const char* kTagPresets = "tag_presets";
inline constexpr const char* kLoadOlderMessages = "load_older_messages";
inline constexpr const char* kCatchUpConversation = "catch_up_conversation";
inline constexpr const char* kDeprioritizeThumb = "deprioritize_thumb";
inline constexpr const char* kDownloadAttachment = "download_attachment";
}  // namespace request_kind

// One request: its kind and that kind's fields (a map).
struct WorkerRequest {
  std::string kind;
  Json fields = Json::object();

  bool is(std::string_view k) const { return kind == k; }
  Json toJson() const;
  // None when the message is not a request.
  static std::optional<WorkerRequest> fromJson(const Json& json);
  // The same, taking the fields out of json; json is left as it was when it is not a request.
  static std::optional<WorkerRequest> fromJson(Json&& json);
};

WorkerRequest makeRequest(const char* kind, Json fields = Json::object());
// An API call: action, params (a map, or for a form the list of formFieldsToJson), modulePath
// (none: the chat module), json (false: a multipart form body).
WorkerRequest apiRequest(std::string action, Json params, std::optional<std::string> modulePath,
                         bool json = true);
// A multipart upload of files to a module; fields are sent first, in their order, then one part per file.
WorkerRequest uploadFilesRequest(std::string modulePath, const FormFields& fields, std::vector<std::string> files,
                                 std::string fileField);
// A download into the account's "tmp" folder under fileName.
WorkerRequest downloadFileRequest(std::string url, std::string fileName);
// A line for the worker's log, written with that level ("info", "warn", "error") and tag.
WorkerRequest workerLogRequest(std::string level, std::string tag, std::string message);

// A request id of -1 marks a one-way request: it is never answered.
inline constexpr std::int64_t kOneWay = -1;

struct WorkerEnvelope {
  std::int64_t requestId = kOneWay;
  WorkerRequest request;

  Json toJson() const;
  static std::optional<WorkerEnvelope> fromJson(const Json& json);
  // Takes the request out of json (a message that is no longer needed, so nothing is copied);
  // json is left as it was when it is not an envelope.
  static std::optional<WorkerEnvelope> fromJson(Json&& json);
};

struct WorkerReply {
  std::int64_t requestId = 0;
  Json value;  // null for none
  std::optional<std::string> error;
  bool isApiFailure = false;
  std::optional<int> status;
  bool isNetworkFailure = false;

  static WorkerReply success(std::int64_t requestId, Json value = nullptr);
  Json toJson() const&;
  // The same, the value moved into the message.
  Json toJson() &&;
  static std::optional<WorkerReply> fromJson(const Json& json);
  // Takes the value out of json; json is left as it was when it is not a reply.
  static std::optional<WorkerReply> fromJson(Json&& json);
  // The interface's reading: the value, or ApiFailure, NetworkFailure or a plain StateFailure.
  Outcome toOutcome() const&;
  // The same, the value taken out rather than copied (an answer may hold thousands of rows).
  Outcome toOutcome() &&;
};

// The reply of a failed request (see the failure classification of the implementation).
WorkerReply encodeWorkerError(std::int64_t requestId, const Failure& failure);
// Whether a failure means that no exchange with the server took place, for the reply's flag.
bool isReplyNetworkFailure(const Failure& failure);

enum class WorkerEventKind { sessionUpdated, sessionEnded, socketState, socketRelay, syncProgress, workerError };

struct WorkerEvent {
  WorkerEventKind kind = WorkerEventKind::workerError;
  // sessionUpdated: the StoredSession's JSON; sessionEnded: {"reason"}; socketState:
  // {"connected"}; socketRelay: {"name", "payload"}; syncProgress: the progress map;
  // workerError: {"text"}.
  Json data = Json::object();

  static WorkerEvent sessionUpdated(const core::StoredSession& session);
  static WorkerEvent sessionEnded(const std::string& reason);
  static WorkerEvent socketState(bool connected);
  static WorkerEvent socketRelay(const std::string& name, const Json& payload);
  static WorkerEvent syncProgress(const Json& progress);
  static WorkerEvent workerError(const std::string& text);

  Json toJson() const;
  static std::optional<WorkerEvent> fromJson(const Json& json);
};

// The worker's first message on the reply port: its command port listens.
Json workerReadyMessage();
bool isWorkerReadyMessage(const Json& json);

// The admission of API calls: at most limit run at once, the others start in arrival order.
class WorkerLoopState {
 public:
  static constexpr int kLimit = 6;
  // Runs go now when a slot is free, else when a release hands one over.
  void acquire(std::function<void()> go);
  // Hands the slot to the first waiter, or frees it.
  void release();
  int inFlight() const { return inFlight_; }
  std::size_t waiting() const { return waiters_.size(); }

 private:
  int inFlight_ = 0;
  std::deque<std::function<void()>> waiters_;
};

}  // namespace qv::server
