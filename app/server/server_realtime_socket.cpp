#include "app/server/server_realtime_socket.h"

#include <algorithm>
#include <stdexcept>

#include "platform/socketio/platform_socketio_backoff.h"
#include "platform/socketio/platform_socketio_client.h"

namespace qv {

namespace {

constexpr std::int64_t kHeartbeatMs = 30000;
constexpr std::int64_t kConnectTimeoutMs = 10000;
constexpr std::int64_t kReconnectMaxMs = 30000;
constexpr double kReconnectJitter = 0.2;
// The third "auth_error" in a row that no fresh token answers ends the session.
constexpr int kAuthErrorsEndingSession = 3;

// A payload field as text: texts as they are, numbers and booleans written out; none for null.
std::optional<std::string> fieldText(const Json& payload, const char* key) {
  if (!payload.is_object()) return std::nullopt;
  auto it = payload.find(key);
  if (it == payload.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

template <class Listener, class... Args>
void notifyAll(const std::vector<Listener>& listeners, const Args&... args) {
  // A copy: a listener may add listeners or dispose the socket.
  auto copy = listeners;
  for (const auto& listener : copy) listener(args...);
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& chatSocketEvents() {
  static const std::vector<std::pair<std::string, std::string>> events{
      {"new_message", "message.new"},
      {"message_updated", "message.updated"},
      {"message_recalled", "message.deleted"},
      {"message_deleted", "message.deleted"},
      {"message_deleted_for_user", "message.deleted"},
      {"message_reaction", "reaction"},
      {"messages_read", "read"},
      {"conversation_updated", "conversation.updated"},
      {"conversation_created", "conversation.updated"},
      {"new_conversation", "conversation.updated"},
      {"conversation_deleted", "conversation.removed"},
      {"user_left_group", "member.left"},
      {"customer_info_updated", "conversation.updated"},
  };
  return events;
}

const std::vector<std::string>& forwardedSocketEvents() {
  static const std::vector<std::string> events{
      "new_notification",       "system_notification",   "cc:incoming",
      "cc:call_ended",          "cc:call_claimed",       "cc:phone_update",
      "new_message",            "ai_response_chunk",     "call:incoming",
      "call:accepted",          "call:rejected",         "call:ended",
      "call:missed",            "call:ringing",          "call:participant_left",
      "call:recording_started", "call:recording_stopped", "call:join_request",
      "call:join_decided",      "user_status_change",
  };
  return events;
}

RealtimeSocket::RealtimeSocket(RealtimeSessionSource& keeper) : keeper_(keeper) {}

RealtimeSocket::~RealtimeSocket() {
  dispose();
  *alive_ = false;
}

void RealtimeSocket::connect() {
  if (disposed_ || keeper_.sessionEnded()) return;
  // This attempt takes the place of a retry still waiting out its back-off, which would otherwise
  // close the connection this one makes.
  clock().cancelTimer(reconnectTimer_);
  reconnectTimer_ = 0;
  const std::uint64_t g = ++generation_;
  closeSocket();
  connecting_ = true;
  std::weak_ptr<bool> alive = alive_;
  keeper_.ensureFresh([this, alive, g](bool ok) {
    if (alive.expired()) return;
    if (!ok) {
      if (g != generation_) return;
      connecting_ = false;
      if (!disposed_ && !keeper_.sessionEnded()) scheduleReconnect();
      return;
    }
    if (g != generation_ || disposed_) return;
    const auto credentials = keeper_.credentials();
    SocketIoOptions options;
    options.url = credentials.baseUrl;
    while (!options.url.empty() && options.url.back() == '/') options.url.pop_back();
    const std::string now = std::to_string(nowMillis());
    options.query = {{"user_id", credentials.userId}, {"token", credentials.token}, {"_t", now}};
    options.headers = {{"X-User-ID", credentials.userId}, {"X-Token", credentials.token}};
    options.auth = {{"user_id", credentials.userId}, {"token", credentials.token}};
    options.connectTimeoutMs = kConnectTimeoutMs;
    // Reconnecting is ours: each attempt takes a fresh token and a new socket.
    options.reconnect = false;
    socket_ = std::make_unique<SocketIoClient>();
    SocketIoClient::Handlers handlers;
    handlers.onConnect = [this, g] { onConnect(g); };
    handlers.onConnectError = [this, g](const std::string&) { onDown(g); };
    handlers.onDisconnect = [this, g](const std::string&) { onDown(g); };
    handlers.onEvent = [this, g](const std::string& name, const Json& args) { onEvent(g, name, args); };
    socket_->setHandlers(std::move(handlers));
    try {
      socket_->connect(std::move(options));
    } catch (const std::invalid_argument&) {
      // An unusable base URL fails like a refused connection.
      onDown(g);
    }
  });
}

void RealtimeSocket::reconnectSocketIfIdle() {
  // An attempt under way is not idle: starting over would drop it, and steady API traffic would
  // then keep the socket from ever connecting.
  if (connected_ || connecting_ || disposed_) return;
  clock().cancelTimer(reconnectTimer_);
  reconnectTimer_ = 0;
  attempts_ = 0;
  connect();
}

void RealtimeSocket::dispose() {
  if (disposed_) return;
  disposed_ = true;
  connecting_ = false;
  ++generation_;
  clock().cancelTimer(reconnectTimer_);
  reconnectTimer_ = 0;
  closeSocket();
  chatListeners_.clear();
  connectionListeners_.clear();
  rawListeners_.clear();
  droppedListeners_.clear();
}

void RealtimeSocket::listenChatEvents(std::function<void(const RealtimeEvent&)> listener) {
  if (!disposed_) chatListeners_.push_back(std::move(listener));
}

void RealtimeSocket::listenConnectionChanges(std::function<void(bool)> listener) {
  if (!disposed_) connectionListeners_.push_back(std::move(listener));
}

void RealtimeSocket::listenRawEvents(std::function<void(const std::string&, const Json&)> listener) {
  if (!disposed_) rawListeners_.push_back(std::move(listener));
}

void RealtimeSocket::listenDroppedChatEvents(std::function<void(const std::string&)> listener) {
  if (!disposed_) droppedListeners_.push_back(std::move(listener));
}

void RealtimeSocket::closeSocket() {
  clock().cancelTimer(heartbeatTimer_);
  heartbeatTimer_ = 0;
  std::unique_ptr<SocketIoClient> socket = std::move(socket_);
  if (!socket) return;
  // Its handlers go first, so its own disconnect is not handled.
  socket->setHandlers({});
  socket->close();
}

void RealtimeSocket::scheduleReconnect() {
  clock().cancelTimer(reconnectTimer_);
  ++attempts_;
  std::weak_ptr<bool> alive = alive_;
  reconnectTimer_ = clock().startTimer(backoffDelay(attempts_, kReconnectJitter, kReconnectMaxMs),
                                       [this, alive] {
                                         if (alive.expired()) return;
                                         reconnectTimer_ = 0;
                                         connect();
                                       });
}

void RealtimeSocket::setConnected(bool value) {
  if (value == connected_) return;
  connected_ = value;
  notifyAll(connectionListeners_, value);
}

void RealtimeSocket::onConnect(std::uint64_t g) {
  if (g != generation_) return;
  connecting_ = false;
  attempts_ = 0;
  setConnected(true);
  if (g != generation_) return;  // a listener moved on
  scheduleHeartbeat(g);
}

void RealtimeSocket::scheduleHeartbeat(std::uint64_t g) {
  clock().cancelTimer(heartbeatTimer_);
  std::weak_ptr<bool> alive = alive_;
  heartbeatTimer_ = clock().startTimer(kHeartbeatMs, [this, alive, g] {
    if (alive.expired()) return;
    heartbeatTimer_ = 0;
    sendHeartbeat(g);
  });
}

void RealtimeSocket::sendHeartbeat(std::uint64_t g) {
  if (g != generation_ || !socket_) return;
  // Refusals count as in a row until a connection has held this long: a server that accepts
  // the join and then sends "auth_error" must not reset the count with every attempt.
  authFailures_ = 0;
  socket_->emit("heartbeat", Json::array({{{"ts", nowMillis()}}}));
  scheduleHeartbeat(g);
}

void RealtimeSocket::onDown(std::uint64_t g) {
  if (g != generation_) return;
  ++generation_;
  connecting_ = false;
  setConnected(false);
  if (!disposed_ && !keeper_.sessionEnded()) scheduleReconnect();
}

void RealtimeSocket::onEvent(std::uint64_t g, const std::string& name, const Json& args) {
  const Json payload = args.is_array() && !args.empty() ? args[0] : Json();
  const auto& forwarded = forwardedSocketEvents();
  if (payload.is_object() && std::find(forwarded.begin(), forwarded.end(), name) != forwarded.end()) {
    // Through text and back: only plain JSON values remain, fit to cross to another thread.
    notifyAll(rawListeners_, name, Json::parse(payload.dump()));
  }
  for (const auto& [event, kind] : chatSocketEvents()) {
    if (event != name) continue;
    if (payload.is_object()) {
      notifyAll(chatListeners_, RealtimeEvent{kind, fieldText(payload, "conversation_id"), payload});
    } else {
      notifyAll(droppedListeners_, name);
    }
    return;
  }
  if (name == "force_logout") {
    keeper_.endSession("token_" + fieldText(payload, "reason").value_or("revoked"));
  } else if (name == "auth_error" && g == generation_) {
    handleAuthError(fieldText(payload, "code").value_or("invalid_token"));
  }
}

void RealtimeSocket::handleAuthError(const std::string& code) {
  ++generation_;
  // A refusal of the join ends that attempt.
  connecting_ = false;
  setConnected(false);
  closeSocket();
  if (disposed_ || keeper_.sessionEnded()) return;
  const int inARow = ++authFailures_;
  std::weak_ptr<bool> alive = alive_;
  keeper_.refresh([this, alive, code, inARow](bool renewed) {
    if (alive.expired() || keeper_.sessionEnded()) return;
    if (renewed) {
      // A fresh token goes at once; one refused again waits its back-off, so a server that
      // refuses every token is not hammered with refreshes and joins.
      if (inARow == 1) {
        attempts_ = 0;
        connect();
      } else {
        scheduleReconnect();
      }
      return;
    }
    if (inARow < kAuthErrorsEndingSession) {
      scheduleReconnect();
    } else {
      keeper_.endSession("token_" + code);
    }
  });
}

}  // namespace qv
