// The account's realtime connection: one Socket.IO socket in the sync worker that connects with
// the current token, emits "heartbeat" every 30 s, reconnects with its own back-off, renews the
// token on "auth_error" and hands what arrives to its listener lists (chat events, the connected
// flag, forwarded events, chat events it could not read). Runs on the thread that made it; timers use qv::clock().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv {

class SocketIoClient;

struct RealtimeEvent {
  std::string kind;  // "message.new", "message.updated", "message.deleted", "reaction", ...
  std::optional<std::string> conversationId;
  Json payload;  // an object
};

// What the socket needs of the account's session keeper.
class RealtimeSessionSource {
 public:
  struct Credentials {
    std::string baseUrl;
    std::string userId;
    std::string token;
  };
  virtual ~RealtimeSessionSource() = default;
  virtual bool sessionEnded() const = 0;
  virtual Credentials credentials() const = 0;
  // Makes the token usable (renewing it when close to expiry); done(false) when that failed.
  virtual void ensureFresh(std::function<void(bool ok)> done) = 0;
  // Renews the token now; done(true) when renewed.
  virtual void refresh(std::function<void(bool renewed)> done) = 0;
  virtual void endSession(const std::string& reason) = 0;
};

// Server event -> RealtimeEvent kind, for the thirteen chat events.
const std::vector<std::pair<std::string, std::string>>& chatSocketEvents();
// The twenty events passed on unchanged, in their fixed order.
const std::vector<std::string>& forwardedSocketEvents();

class RealtimeSocket {
 public:
  explicit RealtimeSocket(RealtimeSessionSource& keeper);
  ~RealtimeSocket();
  RealtimeSocket(const RealtimeSocket&) = delete;
  RealtimeSocket& operator=(const RealtimeSocket&) = delete;

  // (Re)connects with fresh credentials; nothing once disposed or after the session ended.
  void connect();
  // When down and not disposed: drops the pending reconnect, resets the attempts, connects now.
  void reconnectSocketIfIdle();
  // Ends everything; no listener is called afterwards.
  void dispose();

  void listenChatEvents(std::function<void(const RealtimeEvent&)> listener);
  void listenConnectionChanges(std::function<void(bool connected)> listener);
  void listenRawEvents(std::function<void(const std::string& name, const Json& payload)> listener);
  // A chat event the socket drops because its payload is not a map; the name is the server's.
  void listenDroppedChatEvents(std::function<void(const std::string& name)> listener);

  bool connected() const { return connected_; }
  // A connection attempt is under way (token check or handshake).
  bool connecting() const { return connecting_; }
  int attempts() const { return attempts_; }
  int authFailures() const { return authFailures_; }
  std::uint64_t generation() const { return generation_; }
  bool hasSocket() const { return socket_ != nullptr; }

 private:
  void closeSocket();
  void scheduleReconnect();
  void setConnected(bool value);
  void onConnect(std::uint64_t g);
  void onDown(std::uint64_t g);
  void onEvent(std::uint64_t g, const std::string& name, const Json& args);
  void handleAuthError(const std::string& code);
  // The next heartbeat of generation g in kHeartbeatMs, replacing one already due.
  void scheduleHeartbeat(std::uint64_t g);
  void sendHeartbeat(std::uint64_t g);

  RealtimeSessionSource& keeper_;
  std::unique_ptr<SocketIoClient> socket_;
  TimerId reconnectTimer_ = 0;
  TimerId heartbeatTimer_ = 0;
  int attempts_ = 0;
  std::uint64_t generation_ = 0;
  bool disposed_ = false;
  bool connected_ = false;
  bool connecting_ = false;
  int authFailures_ = 0;
  std::vector<std::function<void(const RealtimeEvent&)>> chatListeners_;
  std::vector<std::function<void(bool)>> connectionListeners_;
  std::vector<std::function<void(const std::string&, const Json&)>> rawListeners_;
  std::vector<std::function<void(const std::string&)>> droppedListeners_;
  // Late callbacks (keeper answers, timers) check this before touching the object.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
