// The client of the local signing bridge: the program on this machine that holds the USB token's
// PKCS#11 library and answers HTTP on the loopback interface ("/api/status", "/api/certificates",
// "/api/sign"). Its settings come from the account's "sign.*" keys; its status is polled while a
// screen watches it. The PIN typed for a token call goes to the bridge only, and only when the
// bridge's address is this machine; it is never logged or kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_errors.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

inline constexpr const char* kDefaultBridgeUrl = "http://127.0.0.1:19528";
inline constexpr const char* kBridgeUrlKey = "sign.bridge_url";
inline constexpr const char* kPkcs11LibKey = "sign.pkcs11_lib";
inline constexpr const char* kAutostartKey = "sign.autostart";
inline constexpr const char* kPythonKey = "sign.python";

// Time-outs of the bridge's requests, in ms: the status check is polled, so it stays short; the
// token's own work (PIN entry, slow chips) gets long ones.
inline constexpr std::int64_t kBridgeConnectMs = 2'000;
inline constexpr std::int64_t kBridgeStatusMs = 6'000;
inline constexpr std::int64_t kBridgeCertificatesMs = 40'000;
inline constexpr std::int64_t kBridgeSignMs = 120'000;
// The status feed checks again this often while watched.
inline constexpr std::int64_t kStatusPollMs = 20'000;

// The result of one status check.
struct LocalSignerStatus {
  bool reachable = false;     // the bridge answered "/api/status" with a JSON object
  bool online = false;        // "data"."online" is exactly true
  std::vector<Json> tokens;   // object items of "data"."tokens": "label", "manufacturer"
  std::string message;        // the bridge's message, or the fixed text when unreachable
  std::string warning;
  bool operator==(const LocalSignerStatus&) const = default;
};

// What the sign request carries besides the settings.
struct LocalSignRequest {
  std::string fileBase64;
  std::string fileName;
  std::string location;
  std::string pin;              // sent as typed, also when empty
  std::optional<Json> position; // {"page", "x", "y", "width", "height"}; left out when none
  std::string reason;
};

// The signed file the bridge returns, or the failure with its display text.
struct LocalSignResult {
  std::string fileName;
  std::string bytes;
  std::optional<server::Failure> failure;
  bool ok() const { return !failure; }
};

// The bridge's settings, as read from the account's settings table.
struct LocalSigner {
  std::string url = kDefaultBridgeUrl;  // trimmed; empty reads as the default
  std::string pkcs11Lib;                // trimmed; empty lets the bridge choose
  bool autostart = true;                // false only for a trimmed "0"
  std::string python;                   // kept and shown, never sent to the bridge

  // The settings from the four stored values (none reads as an empty text).
  static LocalSigner fromSettings(const std::optional<std::string>& url, const std::optional<std::string>& pkcs11Lib,
                                  const std::optional<std::string>& autostart, const std::optional<std::string>& python);

  // GET "/api/status"; never fails: an unanswered check is reachable false with its message.
  void status(std::function<void(LocalSignerStatus)> done) const;
  // POST "/api/certificates"; the answer's "data" (an empty map when absent), or a failure whose
  // display text is the bridge's message ("Không đọc được chứng thư trên token" without one).
  // An empty PIN is left out. Refused without sending when the url is not this machine.
  void readCertificates(const std::string& pin, server::OutcomeCallback done) const;
  // POST "/api/sign"; the signed name (the given one when the bridge names none) and bytes, or a
  // failure ("Ký bằng USB Token thất bại" without a message). Refused without sending when the
  // url is not this machine.
  void sign(const LocalSignRequest& request, std::function<void(LocalSignResult)> done) const;

  bool operator==(const LocalSigner&) const = default;
};

// The failure's text when a token call is addressed to another machine.
std::string notLoopbackBridgeText();
// True for an http url whose host is 127.0.0.1, ::1 or localhost.
bool isLoopbackBridgeUrl(const std::string& url);

// One bridge request: a fresh HTTP client with a 2 s connection time-out; timeoutMs bounds
// opening the request and, on its own, the wait for the answer's head (the body has none). The
// address is baseUrl without its trailing "/" followed by path. An empty body gives {}; any other
// body must be a JSON object. The client is closed when the request ends.
struct LocalSignerAnswer {
  int status = 0;
  Json answer = Json::object();
  std::optional<server::Failure> failure;
  bool ok() const { return !failure; }
};
void localSignerRequest(const std::string& baseUrl, const std::string& method, const std::string& path,
                        std::optional<Json> body, std::function<void(LocalSignerAnswer)> done,
                        std::int64_t timeoutMs = kBridgeStatusMs);

// Raised by saving the token settings and by the re-check buttons: reloads the settings and
// restarts the status feed.
inline const StateHolder<int> localSignerRefreshProvider{"localSignerRefreshProvider", 0};

// The settings while they load (neither set), once read, or the read's failure.
struct LocalSignerLoad {
  std::optional<LocalSigner> signer;
  std::optional<std::string> error;
  bool loading() const { return !signer && !error; }
  bool operator==(const LocalSignerLoad&) const = default;
};
// Reads "sign.bridge_url", "sign.pkcs11_lib", "sign.autostart", "sign.python" in this order;
// again when the refresh counter changes.
extern const Holder<LocalSignerLoad> localSignerProvider;
// Runs done with the settings once they are loaded (at once when they are), or with none when
// they cannot be read. Interface thread.
void withLocalSigner(Scope& scope, std::function<void(std::optional<LocalSigner>)> done);

// The latest status: none until the first check ends. Checks at once, then every 20 s while
// watched; a refresh bump starts it anew. Only checks of the current run are emitted.
extern const Holder<std::optional<LocalSignerStatus>> localSignerStatusProvider;

// Watched by the main shell: when autostart is on and the bridge does not answer, starts the
// installed connector; again each time the settings are reloaded. Holds no value.
extern const Holder<int> localSignerAutostartProvider;

// Starts the installed connector (nothing when it is not installed); does not wait for it.
void startLocalSigner();

}  // namespace qv::signing
