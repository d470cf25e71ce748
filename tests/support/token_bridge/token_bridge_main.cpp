// qv-token-bridge [--port N] [--module PATH]: the test stand-in of the local signing bridge as a
// program. Prints "listening <url>" once it listens and serves until SIGTERM or SIGINT.
#include <glib-unix.h>
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/token_bridge/test_token_bridge.h"

int main(int argc, char** argv) {
  int port = 0;
  std::string module = "/usr/lib/softhsm/libsofthsm2.so";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--module") == 0) module = argv[i + 1];
  }
  qv::test::TokenBridge bridge(module);
  if (!bridge.start(static_cast<std::uint16_t>(port))) return 1;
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
