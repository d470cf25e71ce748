// The scripted server (tests/server/server.js) on a free loopback port for one test, and its
// control endpoint. One server process per set of options serves the test program's cases one
// after another, each started afresh; it exits with the test process (its standard input closes).
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/json/platform_json.h"

typedef struct _SoupSession SoupSession;

namespace qv::test {

struct KeptProcess;

class TestServer {
 public:
  struct Options {
    std::string fixtures;  // empty: tests/server/fixtures
    bool demo = false;     // the demo data instead
    std::string tlsDir;    // HTTPS with tlsDir/key.pem and tlsDir/cert.pem; control calls then
                           // accept that certificate (the helper's own session only)
  };

  // Starts node and waits for its "listening <port>" line, or has the kept server start afresh
  // (no sockets, requests, rules or chat model); throws when it does not start.
  explicit TestServer(Options options);
  TestServer() : TestServer(Options{}) {}
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/" ("https://" with TLS)
  std::string baseUrl() const;
  // baseUrl() + path (path without its leading "/").
  std::string url(const std::string& path) const;

  // Every request recorded since the start or the last reset (see server.js for the fields).
  Json requests();
  // Forgets requests, rules and past sockets.
  void reset();
  // Installs rules ({path, action?, times?, delayMs?, exactDelayMs?, status?, body?, headers?, silent?,
  // truncate?, hangUp?, hold?, emit?: [{afterMs, event, args, to?}]}).
  void script(const Json& rules, bool append = false);
  // Pushes a socket.io event to every connected client, or to a socket id or room; returns how
  // many sockets got it.
  int emit(const std::string& event, const Json& args, const std::string& to = "");
  // Drops every connected socket from the server's side; returns how many.
  int dropSockets();
  Json sockets();
  // How many sockets the server has taken in and not lost. A client may see its connection a
  // moment before the server records it, so tests wait on this before they push an event.
  int connectedSockets();
  // {inFlight, maxInFlight} of module and download requests.
  Json stats();
  // The chat model that answers "get_conversations", "get_messages" and "send_message" (see
  // server.js): {conversations, messages: {<conversation id>: [oldest first]}, deltaSupported?,
  // userSettings?}. chatModel() gives it as it is now, sent messages included (null: none set).
  void setChatModel(const Json& model);
  Json chatModel();
  void clearChatModel();

  // One control call; blocks this thread until it is answered (tests only).
  Json control(const std::string& method, const std::string& path, const Json& body = nullptr);

  // The folder of the default fixtures.
  static std::string fixturesDir();

 private:
  KeptProcess* kept_ = nullptr;
  SoupSession* session_ = nullptr;
  int port_ = 0;
  bool tls_ = false;
};

// A loopback port that was free a moment ago: nothing listens there, so connections are refused.
int closedLoopbackPort();

}  // namespace qv::test
