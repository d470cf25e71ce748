/*
 * Turns requests, replies and events into JSON and back, and limits how many API calls run at
 * once. A "type" tag tells the four message forms apart, and each fromJson gives none for a
 * message that is not its own, so a receiver can try one reader after another. A failure crosses
 * the port flattened by encodeWorkerError into text, two flags and a status; toOutcome rebuilds a
 * Failure from those on the other side. The overloads that take Json&& check the message before
 * they move anything out of it, and the const ones copy and pass the copy on.
 */
#include "app/server/server_worker_protocol.h"

#include <utility>

#include "app/core/core_network_failure_text.h"

namespace qv::server {

namespace {

constexpr const char* kTypeEnvelope = "envelope";
constexpr const char* kTypeReply = "reply";
constexpr const char* kTypeEvent = "event";
constexpr const char* kTypeReady = "ready";

// The order of the tests matters: contains and the lookup need an object, and a const object must
// not be indexed with a key it lacks.
bool hasType(const Json& json, const char* type) {
  return json.is_object() && json.contains("type") && json["type"].is_string() && json["type"] == type;
}

struct EventName {
  WorkerEventKind kind;
  const char* name;
};

// Both directions use this table: eventName writes from it and WorkerEvent::fromJson reads from
// it. A kind without an entry would be sent as "worker_error".
constexpr EventName kEventNames[] = {
    {WorkerEventKind::sessionUpdated, "session_updated"}, {WorkerEventKind::sessionEnded, "session_ended"},
    {WorkerEventKind::socketState, "socket_state"},       {WorkerEventKind::socketRelay, "socket_relay"},
    {WorkerEventKind::syncProgress, "sync_progress"},     {WorkerEventKind::workerError, "worker_error"},
};

const char* eventName(WorkerEventKind kind) {
  for (const auto& entry : kEventNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "worker_error";
}

}  // namespace

Json WorkerRequest::toJson() const { return Json{{"kind", kind}, {"fields", fields}}; }

std::optional<WorkerRequest> WorkerRequest::fromJson(const Json& json) {
  // The explicit copy is a temporary, which selects the Json&& overload; passing json itself would
  // call this function again without end.
  return fromJson(Json(json));
}

std::optional<WorkerRequest> WorkerRequest::fromJson(Json&& json) {
  if (!json.is_object()) return std::nullopt;
  const auto kind = json.find("kind");
  if (kind == json.end() || !kind->is_string()) return std::nullopt;
  // From here json is being emptied. Both reasons to refuse it have been checked above, so a
  // refused message stays whole.
  WorkerRequest request{std::move(kind->get_ref<std::string&>()), Json::object()};
  // Missing fields, or fields that are not a map, leave the empty map in place; the request is
  // still accepted.
  if (const auto fields = json.find("fields"); fields != json.end() && fields->is_object()) {
    request.fields = std::move(*fields);
  }
  return request;
}

WorkerRequest makeRequest(const char* kind, Json fields) {
  // Anything but a map, null or a list for instance, is replaced by an empty map, so code that
  // reads the fields can look up keys without testing the type first.
  return WorkerRequest{kind, fields.is_object() ? std::move(fields) : Json::object()};
}

WorkerRequest apiRequest(std::string action, Json params, std::optional<std::string> modulePath, bool json) {
  Json fields = {{"action", std::move(action)},
                 {"params", params.is_object() || params.is_array() ? std::move(params) : Json::object()},
                 {"modulePath", modulePath ? Json(*modulePath) : Json(nullptr)},
                 {"json", json}};
  return makeRequest(request_kind::kApi, std::move(fields));
}

WorkerRequest uploadFilesRequest(std::string modulePath, const FormFields& fields, std::vector<std::string> files,
                                 std::string fileField) {
  return makeRequest(request_kind::kUploadFiles,
                     {{"modulePath", std::move(modulePath)},
                      {"fields", formFieldsToJson(fields)},
                      {"files", std::move(files)},
                      {"fileField", std::move(fileField)}});
}

WorkerRequest downloadFileRequest(std::string url, std::string fileName) {
  return makeRequest(request_kind::kDownloadFile, {{"url", std::move(url)}, {"fileName", std::move(fileName)}});
}

WorkerRequest workerLogRequest(std::string level, std::string tag, std::string message) {
  return makeRequest(request_kind::kWorkerLog,
                     {{"level", std::move(level)}, {"tag", std::move(tag)}, {"message", std::move(message)}});
}

Json WorkerEnvelope::toJson() const {
  return Json{{"type", kTypeEnvelope}, {"requestId", requestId}, {"request", request.toJson()}};
}

std::optional<WorkerEnvelope> WorkerEnvelope::fromJson(const Json& json) {
  // The tag is tested before the copy, so a message of another type costs no copy.
  if (!hasType(json, kTypeEnvelope)) return std::nullopt;
  return fromJson(Json(json));
}

std::optional<WorkerEnvelope> WorkerEnvelope::fromJson(Json&& json) {
  if (!hasType(json, kTypeEnvelope) || !json.contains("requestId") || !json["requestId"].is_number_integer()) {
    return std::nullopt;
  }
  const auto request = json.find("request");
  if (request == json.end()) return std::nullopt;
  // A request that fails to parse is left as it was, so the whole envelope is still intact when
  // none is returned.
  auto parsed = WorkerRequest::fromJson(std::move(*request));
  if (!parsed) return std::nullopt;
  // Only the "request" member was emptied, so the id can still be read from json.
  return WorkerEnvelope{json["requestId"].get<std::int64_t>(), std::move(*parsed)};
}

WorkerReply WorkerReply::success(std::int64_t requestId, Json value) {
  WorkerReply reply;
  reply.requestId = requestId;
  reply.value = std::move(value);
  return reply;
}

// Copies the reply, then uses the overload below, so the message layout is written in one place.
Json WorkerReply::toJson() const& { return WorkerReply(*this).toJson(); }

// An absent error or status is written as null, which fromJson reads back as absent.
Json WorkerReply::toJson() && {
  return Json{{"type", kTypeReply},
              {"requestId", requestId},
              {"value", std::move(value)},
              {"error", error ? Json(*error) : Json(nullptr)},
              {"isApiFailure", isApiFailure},
              {"status", status ? Json(*status) : Json(nullptr)},
              {"isNetworkFailure", isNetworkFailure}};
}

std::optional<WorkerReply> WorkerReply::fromJson(const Json& json) {
  if (!hasType(json, kTypeReply)) return std::nullopt;
  return fromJson(Json(json));
}

std::optional<WorkerReply> WorkerReply::fromJson(Json&& json) {
  if (!hasType(json, kTypeReply) || !json.contains("requestId") || !json["requestId"].is_number_integer()) {
    return std::nullopt;
  }
  WorkerReply reply;
  reply.requestId = json["requestId"].get<std::int64_t>();
  if (const auto value = json.find("value"); value != json.end()) reply.value = std::move(*value);
  // The error alone decides between success and failure in toOutcome; a null or missing one means
  // success, whatever the flags say.
  if (json.contains("error") && json["error"].is_string()) reply.error = json["error"].get<std::string>();
  reply.isApiFailure = json.value("isApiFailure", false);
  if (json.contains("status") && json["status"].is_number_integer()) reply.status = json["status"].get<int>();
  reply.isNetworkFailure = json.value("isNetworkFailure", false);
  return reply;
}

Outcome WorkerReply::toOutcome() && {
  // Only a success can carry a large value, so only that path moves; failures go through the const
  // overload.
  if (!error) return Outcome::of(std::move(value));
  return std::as_const(*this).toOutcome();
}

Outcome WorkerReply::toOutcome() const& {
  if (!error) return Outcome::of(value);
  // The API flag is tested before the network flag. A failure with neither becomes a StateFailure,
  // which still carries the status.
  if (isApiFailure) return Outcome::failed(ApiFailure{*error, status});
  if (isNetworkFailure) return Outcome::failed(NetworkFailure{*error});
  // The worker's text of a plain failure already reads "Bad state: ..."; the rebuilt failure
  // adds that name again, so it is taken off once here and errorText shows the bare message.
  constexpr std::string_view kStateName = "Bad state: ";
  std::string_view text = *error;
  // "Bad state: no such room" becomes "no such room". One prefix at most is removed, and a text
  // without it passes unchanged.
  if (text.substr(0, kStateName.size()) == kStateName) text.remove_prefix(kStateName.size());
  return Outcome::failed(StateFailure{std::string(text), status});
}

bool isReplyNetworkFailure(const Failure& failure) {
  // std::visit needs an overload for each alternative of Failure, so a newly added kind of failure
  // does not compile until it is classified here.
  struct Visitor {
    bool operator()(const ApiFailure&) const { return false; }
    bool operator()(const NetworkFailure&) const { return true; }
    bool operator()(const SocketFailure&) const { return true; }
    bool operator()(const StateFailure&) const { return false; }
    bool operator()(const HttpError& e) const {
      switch (e.kind) {
        case HttpErrorKind::ConnectionTimeout:
        case HttpErrorKind::SendTimeout:
        case HttpErrorKind::ReceiveTimeout:
        case HttpErrorKind::Connection:
          return true;
        // The kind does not settle it, so the cause does: Socket and Protocol count as network
        // failures, while File, as when a download cannot be renamed, does not.
        case HttpErrorKind::Unknown:
          return e.cause == HttpErrorCause::Socket || e.cause == HttpErrorCause::Protocol;
        case HttpErrorKind::BadCertificate:
        // A response did arrive, so the network worked even though the request was refused.
        case HttpErrorKind::BadResponse:
        case HttpErrorKind::Cancelled:
          return false;
      }
      return false;
    }
  };
  return std::visit(Visitor{}, failure);
}

WorkerReply encodeWorkerError(std::int64_t requestId, const Failure& failure) {
  WorkerReply reply;
  reply.requestId = requestId;
  // An API failure keeps its own message and status and returns early, so isNetworkFailure stays
  // false.
  if (const auto* api = std::get_if<ApiFailure>(&failure)) {
    reply.error = api->message;
    reply.isApiFailure = true;
    reply.status = api->status;
    return reply;
  }
  reply.isNetworkFailure = isReplyNetworkFailure(failure);
  // A status() of 0 stands for no status, so the reply's field stays empty instead of carrying 0.
  if (const auto* refused = std::get_if<HttpError>(&failure); refused && refused->status() != 0) {
    reply.status = refused->status();
  }
  // A call that got no answer reads as our own sentence on the screens, never the HTTP client's
  // English description.
  const auto* http = std::get_if<HttpError>(&failure);
  // A ReceiveTimeout gets the network sentence and the flag; BadCertificate gets the sentence
  // without the flag. A BadResponse with status 404 keeps failureDisplayText and status 404, and
  // toOutcome makes a StateFailure of it.
  const bool unanswered = http && (reply.isNetworkFailure || http->kind == HttpErrorKind::BadCertificate);
  reply.error = unanswered ? core::networkFailureText(*http) : failureDisplayText(failure);
  return reply;
}

WorkerEvent WorkerEvent::sessionUpdated(const core::StoredSession& session) {
  return WorkerEvent{WorkerEventKind::sessionUpdated, Json::parse(session.toJson().dump())};
}
WorkerEvent WorkerEvent::sessionEnded(const std::string& reason) {
  return WorkerEvent{WorkerEventKind::sessionEnded, {{"reason", reason}}};
}
WorkerEvent WorkerEvent::socketState(bool connected) {
  return WorkerEvent{WorkerEventKind::socketState, {{"connected", connected}}};
}
WorkerEvent WorkerEvent::socketRelay(const std::string& name, const Json& payload) {
  return WorkerEvent{WorkerEventKind::socketRelay, {{"name", name}, {"payload", payload}}};
}
WorkerEvent WorkerEvent::syncProgress(const Json& progress) {
  // Progress that is not a map is sent as an empty one, so listeners can look up keys in data.
  return WorkerEvent{WorkerEventKind::syncProgress, progress.is_object() ? progress : Json::object()};
}
WorkerEvent WorkerEvent::workerError(const std::string& text) {
  return WorkerEvent{WorkerEventKind::workerError, {{"text", text}}};
}

Json WorkerEvent::toJson() const { return Json{{"type", kTypeEvent}, {"event", eventName(kind)}, {"data", data}}; }

std::optional<WorkerEvent> WorkerEvent::fromJson(const Json& json) {
  if (!hasType(json, kTypeEvent) || !json.contains("event") || !json["event"].is_string()) return std::nullopt;
  const std::string name = json["event"].get<std::string>();
  for (const auto& entry : kEventNames) {
    if (name == entry.name) {
      // The default covers only a missing "data"; one that is present but null or a list is
      // replaced on the next line.
      Json data = json.value("data", Json::object());
      return WorkerEvent{entry.kind, data.is_object() ? std::move(data) : Json::object()};
    }
  }
  // An event name this table does not know yields none, and WorkerHandle::onMessage then ignores
  // the message.
  return std::nullopt;
}

// Carries the tag alone, so neither WorkerReply::fromJson nor WorkerEvent::fromJson accepts it.
Json workerReadyMessage() { return Json{{"type", kTypeReady}}; }
bool isWorkerReadyMessage(const Json& json) { return hasType(json, kTypeReady); }

void WorkerLoopState::acquire(std::function<void()> go) {
  if (inFlight_ < kLimit) {
    // Counted before go runs, since go may finish and call release before it returns. Each go that
    // is started needs exactly one release, or its slot stays taken.
    ++inFlight_;
    go();
    return;
  }
  waiters_.push_back(std::move(go));
}

void WorkerLoopState::release() {
  if (waiters_.empty()) {
    // The test keeps a surplus release from taking the count below 0, which would admit more than
    // kLimit calls later.
    if (inFlight_ > 0) --inFlight_;
    return;
  }
  // The slot passes on without touching inFlight_. With 6 running and 2 waiting, two releases
  // leave 6 running and none waiting, and the third brings the count to 5. As the count stays at 6
  // meanwhile, a new acquire cannot overtake the queue.
  auto next = std::move(waiters_.front());
  // Removed before it runs, because next may itself call acquire or release and change the queue.
  waiters_.pop_front();
  next();
}

}  // namespace qv::server
