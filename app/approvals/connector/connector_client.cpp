/*
 * Talks to the connector over loopback HTTP and turns its JSON answers into a ConnectorState.
 * Requests start with a background read of the configuration, whose port and key shape the address
 * and headers, and continue in callbacks. Reading the state chains a ping, a second configuration
 * read for the key, and a keyed state request. The provider at the end publishes the outcome to
 * its watchers and starts over on each refresh.
 */
#include "app/approvals/connector/connector_client.h"
#include "app/core/core_uri_escape.h"

#include <glib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "app/approvals/connector/connector_command.h"
#include "app/approvals/connector/connector_http.h"
#include "app/approvals/connector/connector_install.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_open.h"

namespace qv::connector {

namespace {

std::string connectorAddress(const Json& config, const std::string& path) {
  return "http://127.0.0.1:" + connectorPort(config) + path;
}

}  // namespace

std::string connectorText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::string connectorConfigPath() {
  // An empty variable counts as unset, so the path does not become relative to the working
  // directory.
  const char* configHome = g_getenv("XDG_CONFIG_HOME");
  const std::string base =
      configHome && *configHome ? std::string(configHome) : userHomeFolder() + G_DIR_SEPARATOR_S + ".config";
  gchar* path = g_build_filename(base.c_str(), "velmora-connector", "config.json", nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

Json readConnectorConfig() {
  std::ifstream in(connectorConfigPath(), std::ios::binary);
  if (!in) return Json::object();
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, bad text parses to a discarded value, which is not an object and
  // so ends as the empty one.
  Json parsed = Json::parse(text, nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

std::string connectorPort(const Json& config) {
  const auto port = config.find("port");
  if (port == config.end() || port->is_null()) return std::to_string(kDefaultConnectorPort);
  // A port of 19600 and a port of "19600" give the same address.
  if (port->is_number_integer()) return std::to_string(port->get<std::int64_t>());
  return connectorText(*port);
}

std::string connectorToken(const Json& config) {
  const auto token = config.find("ui_token");
  return token == config.end() ? "" : connectorText(*token);
}

std::optional<std::string> connectorUiUrl(const Json& config) {
  const std::string token = connectorToken(config);
  if (token.empty()) return std::nullopt;
  return connectorAddress(config, "/connector/?k=" + core::uriPathSegment(token));
}

void connectorRequest(const std::string& path, std::map<std::string, std::string> headers, ConnectorAnswer done) {
  // The file is read in the background and the request is sent from the callback. A failed read is
  // reported through done like a failed request, so callers handle one kind of failure.
  core::runInBackground<Json>(
      [] { return readConnectorConfig(); },
      [path, headers = std::move(headers), done](Json& config) {
        HttpRequest request;
        request.url = connectorAddress(config, path);
        for (const auto& [name, value] : headers) request.headers.set(name, value);
        request.receiveTimeoutMs = kConnectorAnswerMs;
        request.receiveTimeoutCoversBody = false;
        request.acceptEveryStatus = true;
        // A redirect therefore arrives as its own 3xx status and is turned down by the test for
        // 200 below.
        request.followRedirects = false;
        sendOnOwnClient(std::move(request), kConnectorConnectMs, "", [done](HttpResult result) {
          if (!result.ok() || result.response.status != 200) return done(std::nullopt);
          Json parsed = Json::parse(result.response.body, nullptr, false);
          if (!parsed.is_object()) return done(std::nullopt);
          done(std::move(parsed));
        });
      },
      [done](const std::string&) { done(std::nullopt); });
}

// A ping answer alone is enough for running; without a state answer the print fields keep their
// defaults.
std::optional<ConnectorState> connectorStateFrom(const Json& ping, const std::optional<Json>& state) {
  ConnectorState result;
  result.running = true;
  const auto version = ping.find("version");
  if (version != ping.end()) result.version = connectorText(*version);
  Json print = Json::object();
  if (state) {
    const auto found = state->find("print");
    // A missing or null "print" reads as an empty object, so everything below falls to its
    // default. Any other type makes the whole state malformed.
    if (found != state->end() && !found->is_null()) {
      if (!found->is_object()) return std::nullopt;
      print = *found;
    }
  }
  // Only a JSON true counts; 1 or "true" reads as false.
  auto isTrue = [&print](const char* key) {
    const auto value = print.find(key);
    return value != print.end() && value->is_boolean() && value->get<bool>();
  };
  result.printEnabled = isTrue("enabled");
  result.printReady = isTrue("ready");
  if (const auto printers = print.find("printers");
      printers != print.end() && (printers->is_object() || printers->is_array())) {
    // Counts entries whether the printers come as a list or as an object keyed by something: two
    // members give 2.
    result.printerCount = static_cast<int>(printers->size());
  }
  if (const auto error = print.find("last_error"); error != print.end()) result.lastPrintError = connectorText(*error);
  if (const auto printed = print.find("printed"); printed != print.end() && !printed->is_null()) {
    if (!printed->is_number()) return std::nullopt;
    // A fraction is cut toward zero, so 3.9 becomes 3.
    result.printedCount = static_cast<std::int64_t>(std::trunc(printed->get<double>()));
  }
  return result;
}

void readConnectorState(std::function<void(std::optional<ConnectorState>)> done) {
  connectorRequest("/connector/ping", {}, [done](std::optional<Json> ping) {
    // No ping answer yields a state with running false, not none, because none stands for a
    // malformed answer.
    if (!ping) return done(ConnectorState{});
    core::runInBackground<Json>(
        [] { return readConnectorConfig(); },
        [done, ping = std::move(*ping)](Json& config) {
          const std::string token = connectorToken(config);
          // Without a key the state endpoint is not asked: the connector shows as running, with
          // printing off.
          if (token.empty()) return done(connectorStateFrom(ping, std::nullopt));
          // If this request fails, state is none and the result still says running, built from the
          // ping alone.
          connectorRequest("/connector/state", {{"X-Connector-Key", token}},
                           [done, ping](std::optional<Json> state) { done(connectorStateFrom(ping, state)); });
        },
        [done](const std::string&) { done(ConnectorState{}); });
  });
}

void openConnectorPage() {
  core::runInBackground<Json>(
      [] { return readConnectorConfig(); },
      [](Json& config) {
        if (const auto url = connectorUiUrl(config)) {
          core::openExternally(*url, [](const std::string& error) {
            if (!error.empty()) g_warning("[connector] page not opened: %s", error.c_str());
          });
          return;
        }
        // Reached only without a key. The empty callback is allowed because runConnectorCommand
        // replaces it with one that does nothing.
        if (isConnectorInstalled()) runConnectorCommand(connectorExecutablePath(), {"open"}, {});
      });
}

const Holder<ConnectorStateLoad> connectorStateProvider{
    "connectorStateProvider",
    [](Ref& ref) {
      // Watching the counter makes this body run again whenever it is raised.
      ref.watch(connectorStateRefreshProvider);
      auto emit = ref.emitter<ConnectorStateLoad>();
      readConnectorState([emit](std::optional<ConnectorState> state) { emit(ConnectorStateLoad{true, std::move(state)}); });
      // Returned before the read answers, so watchers first see loaded false and then the emitted
      // result.
      return ConnectorStateLoad{};
    },
    WhenUnheard::stop};

}  // namespace qv::connector
