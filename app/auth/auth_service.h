// The authentication calls that need no open account: password login, QR ticket create and
// poll, logout, and signing out the account's other sessions. Each call goes to the server URL it
// is given and nowhere else, and answers once through its callback on the thread that made the
// service (never inside the call). Passwords and tokens never reach a log line or a failure text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_stored_session.h"
#include "platform/http/platform_http.h"
#include "platform/json/platform_json.h"

typedef struct _GMainContext GMainContext;

namespace qv::auth {

// A refused or unanswered call: the text a screen shows unchanged (a translated fixed text, or
// the server's own message as it came).
struct AuthFailure {
  std::string message;
  bool operator==(const AuthFailure&) const = default;
};

// What a call gives: its value, an AuthFailure, or any other failure with its own text (an
// answer whose user record does not parse; the transport failure of revokeOtherSessions).
template <class T>
struct AuthResult {
  std::optional<T> value;
  std::optional<AuthFailure> failure;
  std::optional<std::string> error;

  bool ok() const { return value.has_value(); }
  // The failure's text for display; "" on success.
  std::string failureText() const { return failure ? failure->message : error.value_or(""); }

  static AuthResult of(T v) { return {std::move(v), std::nullopt, std::nullopt}; }
  static AuthResult refused(std::string message) { return {std::nullopt, AuthFailure{std::move(message)}, std::nullopt}; }
  static AuthResult failed(std::string message) { return {std::nullopt, std::nullopt, std::move(message)}; }
};

enum class QrPhase { waiting, scanned, approved, rejected, expired };

// A one-time QR login ticket.
struct QrTicket {
  std::string qrText;     // what the code encodes: the server base, "app-qr-login?t=", the token
  std::string pollToken;  // sent with every poll
  std::int64_t expiresAt = 0;  // epoch ms on qv::clock()
  bool operator==(const QrTicket&) const = default;
};

// One poll's answer; name and image only for scanned, session only for approved.
struct QrPollResult {
  QrPhase phase = QrPhase::waiting;
  std::optional<std::string> name;
  std::optional<std::string> image;
  std::optional<core::StoredSession> session;
  bool operator==(const QrPollResult&) const = default;
};

// Form or JSON fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

class AuthService : public std::enable_shared_from_this<AuthService> {
 public:
  using LoginDone = std::function<void(AuthResult<core::StoredSession>)>;
  using TicketDone = std::function<void(AuthResult<QrTicket>)>;
  using PollDone = std::function<void(QrPollResult)>;
  // The number of sessions signed out when the server tells it.
  using RevokeDone = std::function<void(AuthResult<std::optional<int>>)>;

  // deviceId: AppState::deviceId(). Call on the interface thread: the client binds to it.
  static std::shared_ptr<AuthService> create(std::string deviceId);
  ~AuthService();
  AuthService(const AuthService&) = delete;
  AuthService& operator=(const AuthService&) = delete;

  const std::string& deviceId() const { return deviceId_; }

  // "auth_v2", "device_id", "device_name", "platform", "app_version": what login and QR ticket
  // creation send about this machine.
  FormFields buildLoginBody() const;

  // serverUrl as normalizeServerUrl makes it. The login is trimmed; the password is sent as typed.
  // An empty login or password fails at once without a request.
  void login(const std::string& serverUrl, const std::string& login, const std::string& password, LoginDone done);

  void createQrTicket(const std::string& serverBase, TicketDone done);
  // Never fails: server or transport trouble reads as waiting.
  void pollQrTicket(const std::string& serverBase, const QrTicket& ticket, PollDone done);

  // Tells the account's server that this login ends (only when it has a refresh token). The
  // answer is not read and every failure is ignored; done (optional) runs when it is over.
  void logout(const core::StoredSession& account, std::function<void()> done = {});

  // Signs out every other session of the account on its server.
  void revokeOtherSessions(const core::StoredSession& session, RevokeDone done);

 private:
  explicit AuthService(std::string deviceId);
  // Sends on the service's client; the service stays alive until done has run.
  void send(HttpRequest request, std::function<void(HttpResult)> done);
  // Runs fn on a later turn of the service's context.
  void later(std::function<void()> fn);

  std::string deviceId_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<HttpClient> client_;
};

// "Quorvel Desktop (" + the machine's host name + ")"; "Quorvel Desktop" when it cannot be read.
std::string loginDeviceName();
// The same for a given host name (null or empty: cannot be read).
std::string loginDeviceNameFor(const char* hostName);

// A text body parsed as JSON (none, as null, when it is not JSON); any other value unchanged.
Json decodeJsonBody(const Json& body);

// Text for a refused login without a server message.
std::string loginErrorText(int status);
// The login screen's message for the reason a session ended.
std::string sessionEndReasonText(const std::string& reason);

// What the security page reports after revokeOtherSessions: the count when the server gave one.
std::string revokedSessionsText(std::optional<int> count);
// The security page's failure line for a failure's text.
std::string revokeFailureText(const std::string& error);

// The panel's line over the code for a phase: scanned, rejected and expired have one.
std::optional<std::string> qrPhaseText(QrPhase phase);

}  // namespace qv::auth
