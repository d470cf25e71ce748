// A Socket.IO client (Engine.IO protocol 4, WebSocket transport only) on libsoup 3. It runs on
// the GMainContext that is thread-default where it is made (a worker's context, or the global
// default one); every method and every handler runs on that thread. Timers (connect time-out,
// ping time-out, reconnect back-off) go through qv::clock().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv {

struct SocketIoOptions {
  // http(s):// or ws(s)://host:port/namespace; the path is the namespace ("/" when empty) and
  // the URL's own query is sent before `query`.
  std::string url;
  std::vector<std::pair<std::string, std::string>> query;
  std::vector<std::pair<std::string, std::string>> headers;
  Json auth;  // an object sent with the namespace join, or null for none
  std::string enginePath = "/socket.io/";
  // From the start of an attempt until the namespace answers.
  std::int64_t connectTimeoutMs = 10000;
  // Reconnect after a failed attempt or a lost connection (not after the server refused the
  // join or disconnected the namespace itself).
  bool reconnect = true;
  std::int64_t reconnectMaxMs = 30000;
  double reconnectJitter = 0.2;
  // Draws u in [-1, 1) for the jitter; empty: a random draw.
  std::function<double()> jitterDraw;
};

class SocketIoClient {
 public:
  enum class State { Idle, Connecting, Connected, WaitingToReconnect };

  struct Handlers {
    // The namespace join was accepted.
    std::function<void()> onConnect;
    // An attempt failed (transport error, time-out, or the server's refusal with its message).
    std::function<void(const std::string& reason)> onConnectError;
    // A connection was lost: "transport close", "transport error", "ping timeout",
    // "io server disconnect".
    std::function<void(const std::string& reason)> onDisconnect;
    // An event from the server: its name and the array of its arguments. Also delivered while
    // the namespace join is pending, where a refusing server tells its reason.
    std::function<void(const std::string& name, const Json& args)> onEvent;
    // A reconnect was scheduled: attempt number since the last connection (1, 2, ...) and delay.
    std::function<void(int attempt, std::int64_t delayMs)> onReconnectScheduled;
  };

  SocketIoClient();
  // Closes without calling any handler.
  ~SocketIoClient();
  SocketIoClient(const SocketIoClient&) = delete;
  SocketIoClient& operator=(const SocketIoClient&) = delete;

  void setHandlers(Handlers handlers);

  // Drops any current connection and starts a new one (attempt count 0). Throws
  // std::invalid_argument for a URL that is not http, https, ws or wss with a host.
  void connect(SocketIoOptions options);

  // Sends an event with its arguments (a JSON array; another value is sent as the one argument)
  // to the namespace. With ack, the server's answer arrives there as an array; acks still
  // pending when the connection ends are dropped. False, and nothing sent, unless connected.
  bool emit(const std::string& event, const Json& args = Json::array(),
            std::function<void(const Json& args)> ack = {});

  // Leaves the namespace, closes the transport and stops reconnecting; no handler runs after it.
  void close();

  State state() const;
  bool connected() const { return state() == State::Connected; }
  // Grows with every attempt, loss and close; callbacks of an older generation are ignored.
  std::uint64_t generation() const;
  // Reconnect attempts since the last successful join.
  int attempts() const;
  // The Engine.IO session of the current connection (empty before its opening packet).
  std::string engineSid() const;
  std::int64_t pingIntervalMs() const;
  std::int64_t pingTimeoutMs() const;
  // The namespace of the last connect().
  std::string nsp() const;

  class Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace qv
