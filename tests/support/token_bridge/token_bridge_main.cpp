// qv-token-bridge [--port N] [--module PATH]: the test stand-in of the local signing bridge as a
// program. Prints "listening <url>" once it listens and serves until SIGTERM or SIGINT.
//
// Installed as "velmora-connector" (the installer's archives in tests), it is the connector too:
// without --port it listens on the port of the connector's configuration
// ($XDG_CONFIG_HOME/velmora-connector/config.json, else 19528) and also answers "/connector/ping"
// with the version in the file "VERSION" beside it, and "/connector/state" (with the
// configuration's "ui_token" as "X-Connector-Key") with the configuration's "print" object.
// "autostart on" writes "on" to the file "autostart" of the configuration folder and says so;
// "open" does nothing.
#include <glib-unix.h>
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/token_bridge/test_token_bridge.h"

namespace {

using Json = nlohmann::json;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string configFolder() {
  const char* config = g_getenv("XDG_CONFIG_HOME");
  const std::string base = config && *config ? config : std::string(g_get_home_dir()) + "/.config";
  return base + "/velmora-connector";
}

Json connectorConfig() {
  Json config = Json::parse(readText(configFolder() + "/config.json"), nullptr, false);
  return config.is_object() ? config : Json::object();
}

std::string ownVersion() {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  gchar* folder = g_path_get_dirname(self ? self : ".");
  std::string version = readText(std::string(folder) + "/VERSION");
  g_free(folder);
  g_free(self);
  while (!version.empty() && (version.back() == '\n' || version.back() == ' ')) version.pop_back();
  return version.empty() ? "0.0.0" : version;
}

bool calledAsConnector(const char* argv0) {
  gchar* name = g_path_get_basename(argv0);
  const bool connector = std::strcmp(name, "velmora-connector") == 0;
  g_free(name);
  return connector;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "autostart") == 0) {
    g_mkdir_with_parents(configFolder().c_str(), 0700);
    std::ofstream(configFolder() + "/autostart") << argv[2];
    std::printf("autostart %s\n", argv[2]);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "open") == 0) return 0;
  const bool connector = calledAsConnector(argv[0]);
  int port = -1;
  std::string module = "/usr/lib/softhsm/libsofthsm2.so";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--module") == 0) module = argv[i + 1];
  }
  if (port < 0 && connector) {
    const Json config = connectorConfig();
    port = config.contains("port") ? config["port"].get<int>() : 19528;
  }
  qv::test::TokenBridge bridge(module);
  if (connector) {
    const std::string version = ownVersion();
    bridge.setScript([version](const qv::test::BridgeRequest& request) -> std::optional<qv::test::BridgeReply> {
      if (request.path == "/connector/ping") return qv::test::BridgeReply{200, Json{{"version", version}}.dump()};
      if (request.path == "/connector/state") {
        const Json config = connectorConfig();
        if (request.connectorKey.empty() || request.connectorKey != config.value("ui_token", "")) {
          return qv::test::BridgeReply{401, R"({"error":"key"})"};
        }
        return qv::test::BridgeReply{200, Json{{"print", config.value("print", Json::object())}}.dump()};
      }
      return std::nullopt;
    });
  }
  if (!bridge.start(static_cast<std::uint16_t>(port < 0 ? 0 : port))) return 1;
  std::printf("listening %s\n", bridge.url().c_str());
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto quit = +[](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, quit, loop);
  g_unix_signal_add(SIGINT, quit, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
