#include "app/calls/room/calls_room_join_requests.h"

#include <algorithm>
#include <regex>

#include "app/calls/room/calls_room_controller.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"

namespace qv::calls {

std::optional<JoinRequest> JoinRequest::fromPayload(const Json& payload) {
  if (!payload.is_object()) return std::nullopt;
  JoinRequest request;
  request.callId = callText(payload.value("call_id", Json()));
  const Json user = payload.contains("user") && payload["user"].is_object() ? payload["user"] : Json::object();
  request.userId = callText(user.value("id", Json()));
  if (request.callId.empty() || request.userId.empty()) return std::nullopt;
  const Json name = user.value("name", Json());
  request.name = name.is_string() && !name.get<std::string>().empty() ? name.get<std::string>() : "Thành viên";
  const Json avatar = user.value("avatar", Json());
  if (avatar.is_string() && avatar.get<std::string>().rfind("http", 0) == 0) request.avatarUrl = avatar.get<std::string>();
  const Json conversation = payload.value("conversation_name", Json());
  if (conversation.is_string()) request.conversationName = conversation.get<std::string>();
  request.isMember = payload.value("is_member", Json()) == Json(true);
  const Json type = payload.value("call_type", Json());
  request.isVideo = !type.is_string() || type.get<std::string>() == "video";
  return request;
}

std::string joinDecisionPath(const JoinRequest& request) {
  return "calls/" + callPath(request.callId, "/join-requests/") + callPath(request.userId, "/decide");
}

std::string withoutExceptionWord(const std::string& text) {
  static const std::regex leading(R"(^\w*Exception:?\s*)");
  return std::regex_replace(text, leading, "", std::regex_constants::format_first_only);
}

JoinRequestsController::JoinRequestsController(std::shared_ptr<const server::ApiClient> client,
                                               server::WorkerHandle* worker)
    : client_(std::move(client)), worker_(worker) {}

JoinRequestsController::~JoinRequestsController() { dispose(); }

void JoinRequestsController::start() {
  if (worker_ == nullptr || listener_ >= 0) return;
  std::weak_ptr<JoinRequestsController> weak = weak_from_this();
  listener_ = worker_->listenEvents([weak](const server::WorkerEvent& event) {
    if (auto self = weak.lock()) self->onWorkerEvent(event);
  });
}

void JoinRequestsController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (listener_ >= 0 && worker_ != nullptr && !worker_->stopped()) worker_->unlistenEvents(listener_);
  listener_ = -1;
}

void JoinRequestsController::onWorkerEvent(const server::WorkerEvent& event) {
  if (disposed_ || event.kind != server::WorkerEventKind::socketRelay) return;
  const std::string name = event.data.value("name", "");
  if (name.rfind("call:", 0) != 0) return;
  onSocketEvent(name, event.data.value("payload", Json::object()));
}

void JoinRequestsController::onSocketEvent(const std::string& name, const Json& payload) {
  if (!payload.is_object()) return;
  const std::string callId = callText(payload.value("call_id", Json()));
  if (callId.empty()) return;
  if (name == "call:join_request") {
    const std::optional<JoinRequest> request = JoinRequest::fromPayload(payload);
    if (!request) return;
    std::vector<JoinRequest> next = requests();
    std::erase_if(next, [&](const JoinRequest& r) { return r.key() == request->key(); });
    next.push_back(*request);
    requests_.set(std::move(next));
  } else if (name == "call:join_decided") {
    remove(callId + "/" + callText(payload.value("user_id", Json())));
  } else if (name == "call:ended") {
    std::vector<JoinRequest> next = requests();
    std::erase_if(next, [&](const JoinRequest& r) { return r.callId == callId; });
    std::set<std::string> deciding = deciding_.value();
    std::erase_if(deciding, [&](const std::string& key) { return key.rfind(callId + "/", 0) == 0; });
    requests_.set(std::move(next));
    deciding_.set(std::move(deciding));
  }
}

std::vector<JoinRequest> JoinRequestsController::remove(const std::string& key) {
  std::vector<JoinRequest> next = requests();
  std::erase_if(next, [&](const JoinRequest& r) { return r.key() == key; });
  requests_.set(next);
  setDeciding(key, false);
  return next;
}

void JoinRequestsController::setDeciding(const std::string& key, bool deciding) {
  std::set<std::string> next = deciding_.value();
  if (deciding) {
    next.insert(key);
  } else {
    next.erase(key);
  }
  deciding_.set(std::move(next));
}

void JoinRequestsController::decide(JoinRequest request, bool approve, TextDone done) {
  const std::string key = request.key();
  if (disposed_ || isDeciding(key)) return;
  const std::string path = joinDecisionPath(request);
  if (hasDotSegment(path)) {
    if (done) done(core::translateText("Mã cuộc gọi không hợp lệ"));
    return;
  }
  setDeciding(key, true);
  const CallRoute route = callRoute(path);
  std::weak_ptr<JoinRequestsController> weak = weak_from_this();
  client_->call(route.modulePath, "decide", {{"approve", approve}}, [weak, key, done](server::Outcome outcome) {
    if (auto self = weak.lock(); self && !self->disposed_) {
      // A request that left meanwhile (decided elsewhere, its call ended) is not taken again.
      const bool stillDeciding = self->isDeciding(key);
      self->setDeciding(key, false);
      if (outcome.ok() && stillDeciding) self->remove(key);
    }
    if (!done) return;
    if (outcome.ok()) return done(std::nullopt);
    done(withoutExceptionWord(server::failureDisplayText(*outcome.failure)));
  });
}

}  // namespace qv::calls
