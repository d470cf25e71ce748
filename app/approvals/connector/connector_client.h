// The client's side of the connector program on this machine: its configuration file, its own
// endpoints under "/connector/" on the loopback port it shares with the signing bridge, the state
// it reports and its page. The configuration is read afresh for every request, off the interface
// thread, so a new port or key takes effect at the next request.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::connector {

inline constexpr int kDefaultConnectorPort = 19528;
inline constexpr std::int64_t kConnectorConnectMs = 2'000;
inline constexpr std::int64_t kConnectorAnswerMs = 8'000;

// A JSON value as text: a string as it is, null as "", anything else in its JSON form.
std::string connectorText(const Json& value);

// XDG_CONFIG_HOME (else the home folder + ".config") + "velmora-connector/config.json".
std::string connectorConfigPath();
// The file's JSON object; an empty object when it is missing, unreadable, not JSON or not an
// object. Blocking: off the interface thread.
Json readConnectorConfig();
// The configured "port" as written (a number or a text), else 19528.
std::string connectorPort(const Json& config);
// "ui_token" as text; empty when absent.
std::string connectorToken(const Json& config);
// "http://127.0.0.1:" + port + "/connector/?k=" + the token as a query component; none without a
// token.
std::optional<std::string> connectorUiUrl(const Json& config);

// GET "http://127.0.0.1:<configured port>" + path with headers (2 s to connect, 8 s for the
// answer's head). Only a 200 whose body is a JSON object counts; anything else gives none. done
// runs on the calling thread on a later turn.
using ConnectorAnswer = std::function<void(std::optional<Json>)>;
void connectorRequest(const std::string& path, std::map<std::string, std::string> headers, ConnectorAnswer done);

struct ConnectorState {
  bool running = false;
  std::string version;
  bool printEnabled = false;
  bool printReady = false;
  int printerCount = 0;
  std::string lastPrintError;
  std::int64_t printedCount = 0;
  bool operator==(const ConnectorState&) const = default;
};

// The state from a ping answer and a state answer (none when not asked or not answered); none
// when the state answer's "print" is not an object or its "printed" is not a number.
std::optional<ConnectorState> connectorStateFrom(const Json& ping, const std::optional<Json>& state);
// Pings, then asks "/connector/state" with the configured key when there is one. Not running
// when the ping goes unanswered; none for a malformed state answer.
void readConnectorState(std::function<void(std::optional<ConnectorState>)> done);

// Opens the connector's page in the browser, or, without a key, asks the installed program to
// show itself ("open"); else nothing.
void openConnectorPage();

// Raised by the card's re-check and by every install run.
inline const StateHolder<int> connectorStateRefreshProvider{"connectorStateRefreshProvider", 0};
// The state while it loads (loaded false), once read (state set, or none for a malformed answer).
struct ConnectorStateLoad {
  bool loaded = false;
  std::optional<ConnectorState> state;
  bool operator==(const ConnectorStateLoad&) const = default;
};
// Read when first watched and on each refresh; dropped when nothing watches it.
extern const Holder<ConnectorStateLoad> connectorStateProvider;

}  // namespace qv::connector
