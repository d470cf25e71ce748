/*
 * Runs a Socket.IO client over a libsoup WebSocket, driven by GLib callbacks and timers. An
 * attempt opens the socket, waits for the Engine.IO handshake, asks to join the namespace, and
 * counts as connected once the server confirms the join. A loss tears the transport down, tells
 * the handlers and schedules the next attempt with a growing delay. Each start, close, loss or
 * refusal raises a generation number; callbacks and timers carry the number they were made under
 * and do nothing once it is outdated.
 */
#include "platform/socketio/platform_socketio_client.h"

#include <libsoup/soup.h>

#include <map>
#include <stdexcept>

#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "platform/socketio/platform_socketio_backoff.h"
#include "platform/socketio/platform_socketio_packet.h"

namespace qv {

namespace {

// Socket.IO servers accept up to 1 MB by default; leave room for larger configured limits.
constexpr guint64 kMaxIncomingPayload = 64 * 1024 * 1024;

std::string escapeQuery(const std::string& text) {
  // Reserved characters are escaped too, so an & or = inside a key or value cannot split the
  // query.
  char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string out(escaped);
  g_free(escaped);
  return out;
}

}  // namespace

// Must be owned by a shared_ptr, since tickets and timers take weak references to it through
// weak_from_this.
class SocketIoClient::Impl : public std::enable_shared_from_this<Impl> {
 public:
  // Keeps the thread-default context of the creating thread; the timers are started on it.
  Impl() : context_(g_main_context_ref_thread_default()), session_(soup_session_new()) {}

  ~Impl() {
    // No goodbye is sent here. Weak references have already expired, so callbacks still under way
    // find no client.
    tearDown(false);
    cancelTimer(reconnectTimer_);
    g_object_unref(session_);
    g_main_context_unref(context_);
  }

  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  void connect(SocketIoOptions options) {
    // Built before anything is closed, because it throws on a bad URL; the running connection then
    // stays as it was.
    std::string engineUrl = buildEngineUrl(options);
    close();
    options_ = std::move(options);
    engineUrl_ = std::move(engineUrl);
    attempts_ = 0;
    startAttempt();
  }

  // Returns false and queues nothing unless the namespace is joined. An array is spread into
  // separate arguments, so [1, 2] sends two; to send one array as an argument, wrap it as [[1,
  // 2]]. Null sends the event name alone.
  bool emit(const std::string& event, const Json& args, std::function<void(const Json&)> ack) {
    if (state_ != State::Connected || !ws_) return false;
    socketio::Packet packet;
    packet.type = socketio::PacketType::Event;
    packet.nsp = nsp_;
    packet.data = Json::array({event});
    if (args.is_array()) {
      for (const auto& arg : args) packet.data.push_back(arg);
    } else if (!args.is_null()) {
      packet.data.push_back(args);
    }
    if (ack) {
      // Ids keep rising across reconnects and are not reused by a later connection.
      packet.id = nextAckId_++;
      acks_[*packet.id] = std::move(ack);
    }
    // The leading "4" marks an Engine.IO message frame, which carries the Socket.IO packet.
    sendText("4" + socketio::encodePacket(packet));
    return true;
  }

  // Ends the connection without calling a handler. The generation is raised first so that pending
  // callbacks become outdated, and the state is changed last because tearDown reads it to decide
  // whether to say goodbye.
  void close() {
    ++generation_;
    cancelTimer(reconnectTimer_);
    tearDown(true);
    state_ = State::Idle;
  }

  State state_ = State::Idle;
  // Raised whenever the present attempt or connection is given up or a new one begins.
  std::uint64_t generation_ = 0;
  // Reconnects scheduled since the last successful join or call to connect; it sets the length of
  // the next delay.
  int attempts_ = 0;
  socketio::EngineHandshake handshake_;
  std::string nsp_ = "/";

 private:
  // Data handed to GLib callbacks: the client may be gone, or the connection superseded.
  struct Ticket {
    // Weak, so that a connected signal or pending connect does not keep the client alive.
    std::weak_ptr<Impl> impl;
    std::uint64_t generation;
  };
  // GLib calls this when a signal handler is disconnected, which ends the ticket's life. The
  // ticket of a pending connect is freed in onWebsocketReady instead.
  static void freeTicket(gpointer data, GClosure*) { delete static_cast<Ticket*>(data); }
  Ticket* ticket() { return new Ticket{weak_from_this(), generation_}; }
  // The client of a ticket when its generation is still current.
  static std::shared_ptr<Impl> current(const Ticket* t) {
    // The returned shared_ptr keeps the client alive while the callback runs, even if a handler
    // destroys its owner.
    auto impl = t->impl.lock();
    if (!impl || impl->generation_ != t->generation) return nullptr;
    return impl;
  }

  // The path of the given URL selects the namespace, while the request itself goes to enginePath.
  // An enginePath of "rt" becomes "/rt/". Throws on a URL that does not parse, has another scheme
  // or lacks a host.
  std::string buildEngineUrl(const SocketIoOptions& options) {
    GError* error = nullptr;
    GUri* uri = g_uri_parse(options.url.c_str(), G_URI_FLAGS_ENCODED, &error);
    if (!uri) {
      std::string message = error ? error->message : "invalid URL";
      g_clear_error(&error);
      throw std::invalid_argument("Socket.IO URL: " + message);
    }
    std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (scheme == "ws") scheme = "http";
    if (scheme == "wss") scheme = "https";
    if ((scheme != "http" && scheme != "https") || !host || !*host) {
      g_uri_unref(uri);
      throw std::invalid_argument("Socket.IO URL needs http(s) or ws(s) and a host: " +
                                  options.url);
    }
    std::string hostText = host;
    // GUri returns an IPv6 host without its brackets; they are put back so that its colons are not
    // read as a port.
    if (hostText.find(':') != std::string::npos) hostText = "[" + hostText + "]";
    std::string url = scheme + "://" + hostText;
    // The port is -1 when the URL names none.
    if (g_uri_get_port(uri) > 0) url += ":" + std::to_string(g_uri_get_port(uri));
    std::string path = options.enginePath.empty() ? "/socket.io/" : options.enginePath;
    if (path.front() != '/') path.insert(path.begin(), '/');
    if (path.back() != '/') path += '/';
    url += path + "?EIO=4&transport=websocket";
    // The URL was parsed with its encoding kept, so its query is appended as it stands; the option
    // entries are plain text and get escaped.
    if (const char* query = g_uri_get_query(uri); query && *query) url += std::string("&") + query;
    for (const auto& [key, value] : options.query) {
      url += "&" + escapeQuery(key) + "=" + escapeQuery(value);
    }
    // Kept apart from nsp_, because connect still has to close the old connection, whose goodbye
    // names the old namespace.
    nspPending_ = socketio::namespaceOfPath(g_uri_get_path(uri));
    g_uri_unref(uri);
    return url;
  }

  void startAttempt() {
    // Raised before the timer and the ticket are made, as both record the current number.
    ++generation_;
    state_ = State::Connecting;
    nsp_ = nspPending_;
    handshake_ = {};
    SoupMessage* message = soup_message_new("GET", engineUrl_.c_str());
    if (!message) {
      lost("invalid URL");
      return;
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    for (const auto& [name, value] : options_.headers) {
      soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    cancellable_ = g_cancellable_new();
    // Runs until the server confirms the join and not merely until the socket opens, so a server
    // that stays silent after the upgrade also counts as a timeout.
    connectTimer_ = startTimer(options_.connectTimeoutMs, [](Impl& self) {
      self.connectTimer_ = 0;
      self.lost("timeout");
    });
    soup_session_websocket_connect_async(session_, message, nullptr, nullptr, G_PRIORITY_DEFAULT,
                                         cancellable_, &Impl::onWebsocketReady, ticket());
    g_object_unref(message);
  }

  static void onWebsocketReady(GObject* source, GAsyncResult* result, gpointer data) {
    // The callback comes once for every attempt, cancelled ones included, so the ticket is freed
    // here on every path.
    std::unique_ptr<Ticket> t(static_cast<Ticket*>(data));
    GError* error = nullptr;
    SoupWebsocketConnection* ws =
        soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
    auto impl = current(t.get());
    if (!impl) {
      // The socket opened after its attempt was given up. Nobody else holds this reference, so it
      // is closed and released here.
      if (ws) {
        soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
        g_object_unref(ws);
      }
      g_clear_error(&error);
      return;
    }
    runGuarded([&] {
      if (!ws) {
        std::string reason = std::string("websocket error: ") + (error ? error->message : "?");
        g_clear_error(&error);
        impl->lost(reason);
        return;
      }
      impl->adopt(ws);
    });
  }

  // Takes over the caller's reference, which tearDown releases. Each signal gets a ticket of its
  // own because each handler frees its own.
  void adopt(SoupWebsocketConnection* ws) {
    ws_ = ws;
    // Without this, messages above libsoup's lower default limit would end the connection.
    soup_websocket_connection_set_max_incoming_payload_size(ws_, kMaxIncomingPayload);
    messageHandler_ = g_signal_connect_data(ws_, "message", G_CALLBACK(&Impl::onMessage), ticket(),
                                            &Impl::freeTicket, GConnectFlags(0));
    closedHandler_ = g_signal_connect_data(ws_, "closed", G_CALLBACK(&Impl::onClosed), ticket(),
                                           &Impl::freeTicket, GConnectFlags(0));
    errorHandler_ = g_signal_connect_data(ws_, "error", G_CALLBACK(&Impl::onError), ticket(),
                                          &Impl::freeTicket, GConnectFlags(0));
  }

  // A handler may close the client, which drops its reference to the connection that is
  // emitting; the emission keeps one of its own until it returns.
  static void onMessage(SoupWebsocketConnection* ws, gint type, GBytes* bytes, gpointer data) {
    auto impl = current(static_cast<Ticket*>(data));
    // Binary frames are ignored.
    if (!impl || type != SOUP_WEBSOCKET_DATA_TEXT) return;
    gsize size = 0;
    const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // An empty GBytes may give a null pointer, which std::string must not be built from.
    std::string frame(text ? text : "", size);
    g_object_ref(ws);
    runGuarded([&] { impl->handleFrame(frame); });
    g_object_unref(ws);
  }

  static void onClosed(SoupWebsocketConnection* ws, gpointer data) {
    auto impl = current(static_cast<Ticket*>(data));
    if (!impl) return;
    g_object_ref(ws);
    runGuarded([&] { impl->lost(impl->transportError_ ? "transport error" : "transport close"); });
    g_object_unref(ws);
  }

  static void onError(SoupWebsocketConnection*, GError*, gpointer data) {
    // The "closed" signal follows; it reports the loss.
    if (auto impl = current(static_cast<Ticket*>(data))) impl->transportError_ = true;
  }

  // The first character is the Engine.IO frame type and the rest its payload. Empty frames and
  // other types are ignored.
  void handleFrame(const std::string& frame) {
    if (frame.empty()) return;
    switch (static_cast<socketio::EngineType>(frame[0])) {
      case socketio::EngineType::Open: {
        auto handshake = socketio::parseEngineHandshake(std::string_view(frame).substr(1));
        if (!handshake) {
          lost("invalid handshake");
          return;
        }
        // Stored before the timer is armed, since the timer's length comes from it.
        handshake_ = *handshake;
        armPingTimer();
        socketio::Packet join;
        join.type = socketio::PacketType::Connect;
        join.nsp = nsp_;
        if (options_.auth.is_object()) join.data = options_.auth;
        // The state stays Connecting until the server answers this join request.
        sendText("4" + socketio::encodePacket(join));
        return;
      }
      case socketio::EngineType::Ping:
        // The server's heartbeat: answer with the same payload, and it proves the link alive.
        armPingTimer();
        // "3" is the pong type: a ping of "2probe" is answered with "3probe".
        sendText("3" + frame.substr(1));
        return;
      case socketio::EngineType::Close:
        lost("transport close");
        return;
      case socketio::EngineType::Message:
        handlePacket(std::string_view(frame).substr(1));
        return;
      default:
        return;
    }
  }

  void handlePacket(std::string_view text) {
    auto packet = socketio::decodePacket(text);
    // Packets that cannot be decoded or belong to another namespace are dropped.
    if (!packet || packet->nsp != nsp_) return;
    switch (packet->type) {
      case socketio::PacketType::Connect:
        // A repeated confirmation is ignored, so onConnect runs once per connection.
        if (state_ != State::Connecting) return;
        cancelTimer(connectTimer_);
        state_ = State::Connected;
        // Reset at the join and not when the socket opens, so the delays keep growing against a
        // server that accepts sockets but never confirms.
        attempts_ = 0;
        invoke(handlers_.onConnect);
        return;
      case socketio::PacketType::ConnectError: {
        // A string is used as it is, an object such as {"message": "denied"} gives "denied", and
        // anything else is passed on as its JSON text.
        std::string reason = packet->data.is_string() ? packet->data.get<std::string>()
                             : packet->data.contains("message") && packet->data["message"].is_string()
                                 ? packet->data["message"].get<std::string>()
                                 : packet->data.dump();
        // A refusal by the server is final: trying again would be refused the same way.
        ++generation_;
        tearDown(false);
        state_ = State::Idle;
        // Called after the state is settled, so the handler may call connect again right away.
        invoke(handlers_.onConnectError, reason);
        return;
      }
      case socketio::PacketType::Disconnect:
        // A disconnect sent by the server schedules no reconnect, unlike a lost link, which goes
        // through lost.
        ++generation_;
        tearDown(false);
        state_ = State::Idle;
        invoke(handlers_.onDisconnect, std::string("io server disconnect"));
        return;
      case socketio::PacketType::Event: {
        // A server that refuses the join may say why with an event before its connect error
        // (or instead of it), so events are handed on while the join is pending too.
        if (state_ != State::Connected && state_ != State::Connecting) return;
        std::string name = packet->data[0].get<std::string>();
        Json args = Json::array();
        // Data of ["move", 1, 2] gives the name "move" and the arguments [1, 2].
        for (std::size_t i = 1; i < packet->data.size(); ++i) args.push_back(packet->data[i]);
        invoke(handlers_.onEvent, name, args);
        return;
      }
      case socketio::PacketType::Ack: {
        auto it = acks_.find(*packet->id);
        if (it == acks_.end()) return;
        // Moved out and erased before the call, because the callback may emit again or close the
        // client, and both change the map.
        auto ack = std::move(it->second);
        acks_.erase(it);
        ack(packet->data);
        return;
      }
      default:
        return;
    }
  }

  // Calls a copy: the handler may replace the handlers or destroy the client while it runs.
  template <class Fn, class... Args>
  static void invoke(const Fn& handler, const Args&... args) {
    if (!handler) return;
    Fn copy = handler;
    copy(args...);
  }

  // The current attempt failed or the connection was lost.
  void lost(const std::string& reason) {
    const bool wasConnected = state_ == State::Connected;
    ++generation_;
    tearDown(false);
    state_ = State::Idle;
    const std::uint64_t g = generation_;
    if (wasConnected) {
      invoke(handlers_.onDisconnect, reason);
    } else {
      invoke(handlers_.onConnectError, reason);
    }
    // A handler that closed or reconnected has taken over.
    if (g == generation_) scheduleReconnect();
  }

  void scheduleReconnect() {
    if (!options_.reconnect) return;
    cancelTimer(reconnectTimer_);
    // Counted before the delay is computed: without jitter, successive failures wait 1, 2 and 4
    // seconds, up to the maximum.
    ++attempts_;
    const std::int64_t delay =
        options_.jitterDraw ? backoffDelay(attempts_, options_.reconnectJitter,
                                           options_.reconnectMaxMs, options_.jitterDraw())
                            : backoffDelay(attempts_, options_.reconnectJitter, options_.reconnectMaxMs);
    state_ = State::WaitingToReconnect;
    reconnectTimer_ = startTimer(delay, [](Impl& self) {
      // The timer has fired, so its id is forgotten and cannot be cancelled later.
      self.reconnectTimer_ = 0;
      self.startAttempt();
    });
    // Comes last so that a handler which closes the client finds the timer already set and cancels
    // it.
    invoke(handlers_.onReconnectScheduled, attempts_, delay);
  }

  // Silence longer than one ping interval plus the grace time means the link is gone.
  void armPingTimer() {
    // Restarted by the handshake and by each ping; other frames do not extend it. An interval of
    // 25000 ms with a grace of 20000 ms allows 45 seconds of silence.
    cancelTimer(pingTimer_);
    pingTimer_ = startTimer(handshake_.pingIntervalMs + handshake_.pingTimeoutMs, [](Impl& self) {
      self.pingTimer_ = 0;
      self.lost("ping timeout");
    });
  }

  // Drops the transport and everything tied to it; leaveNamespace says goodbye first.
  void tearDown(bool leaveNamespace) {
    cancelTimer(connectTimer_);
    cancelTimer(pingTimer_);
    // Callbacks still waiting for an answer are dropped without being called.
    acks_.clear();
    transportError_ = false;
    if (cancellable_) {
      // The cancelled connect still reports back later; the raised generation is what makes that
      // callback harmless.
      g_cancellable_cancel(cancellable_);
      g_clear_object(&cancellable_);
    }
    if (!ws_) return;
    SoupWebsocketConnection* ws = ws_;
    ws_ = nullptr;
    // Disconnected before closing, so that our own close does not come back through onClosed as a
    // lost connection.
    g_signal_handler_disconnect(ws, messageHandler_);
    g_signal_handler_disconnect(ws, closedHandler_);
    g_signal_handler_disconnect(ws, errorHandler_);
    if (soup_websocket_connection_get_state(ws) == SOUP_WEBSOCKET_STATE_OPEN) {
      // Only a joined namespace is left, so callers that want the goodbye must not change state_
      // beforehand.
      if (leaveNamespace && state_ == State::Connected) {
        socketio::Packet leave;
        leave.type = socketio::PacketType::Disconnect;
        leave.nsp = nsp_;
        soup_websocket_connection_send_text(ws, ("4" + socketio::encodePacket(leave)).c_str());
      }
      soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
    g_object_unref(ws);
  }

  // Text is silently dropped when the socket is missing or already closing.
  void sendText(const std::string& text) {
    if (ws_ && soup_websocket_connection_get_state(ws_) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_send_text(ws_, text.c_str());
    }
  }

  // A clock timer on the client's context that runs only while this generation is current.
  TimerId startTimer(std::int64_t delayMs, void (*fire)(Impl&)) {
    std::weak_ptr<Impl> weak = weak_from_this();
    const std::uint64_t g = generation_;
    return clock().startTimer(
        delayMs,
        [weak, g, fire] {
          auto impl = weak.lock();
          if (!impl || impl->generation_ != g) return;
          runGuarded([&] { fire(*impl); });
        },
        context_);
  }

  // Zeroes the caller's id, with 0 meaning no timer, so a repeated call does nothing.
  static void cancelTimer(TimerId& id) {
    if (id) clock().cancelTimer(id);
    id = 0;
  }

  GMainContext* context_;
  SoupSession* session_;
  SocketIoOptions options_;
  Handlers handlers_;
  std::string engineUrl_;
  std::string nspPending_ = "/";
  GCancellable* cancellable_ = nullptr;
  // An owned reference, null except between adopt and tearDown.
  SoupWebsocketConnection* ws_ = nullptr;
  gulong messageHandler_ = 0;
  gulong closedHandler_ = 0;
  gulong errorHandler_ = 0;
  bool transportError_ = false;
  TimerId connectTimer_ = 0;
  TimerId pingTimer_ = 0;
  TimerId reconnectTimer_ = 0;
  std::int64_t nextAckId_ = 0;
  // Answers awaited on the present connection, by packet id.
  std::map<std::int64_t, std::function<void(const Json&)>> acks_;
};

SocketIoClient::SocketIoClient() : impl_(std::make_shared<Impl>()) {}

SocketIoClient::~SocketIoClient() {
  // Handlers are removed first so that none can run into an owner that is being destroyed. The
  // explicit close then says goodbye while the shared_ptr still exists.
  impl_->setHandlers({});
  impl_->close();
}

void SocketIoClient::setHandlers(Handlers handlers) { impl_->setHandlers(std::move(handlers)); }

void SocketIoClient::connect(SocketIoOptions options) { impl_->connect(std::move(options)); }

bool SocketIoClient::emit(const std::string& event, const Json& args,
                          std::function<void(const Json& args)> ack) {
  return impl_->emit(event, args, std::move(ack));
}

void SocketIoClient::close() { impl_->close(); }

SocketIoClient::State SocketIoClient::state() const { return impl_->state_; }
std::uint64_t SocketIoClient::generation() const { return impl_->generation_; }
int SocketIoClient::attempts() const { return impl_->attempts_; }
// The handshake values remain readable after a close or loss; the next attempt clears them.
std::string SocketIoClient::engineSid() const { return impl_->handshake_.sid; }
std::int64_t SocketIoClient::pingIntervalMs() const { return impl_->handshake_.pingIntervalMs; }
std::int64_t SocketIoClient::pingTimeoutMs() const { return impl_->handshake_.pingTimeoutMs; }
std::string SocketIoClient::nsp() const { return impl_->nsp_; }

}  // namespace qv
