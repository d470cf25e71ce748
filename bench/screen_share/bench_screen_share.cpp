// A screen share against the scripted room server, inside tests/support/with-netns and on a
// 1920 x 1080 display (both entered by the program itself): this process's CPU while the room
// client shares the whole screen for 20 s (capture, scaling, 15 frames a second, VP8 at 3 Mbit/s),
// beside GStreamer capturing and encoding the same screen the same way in the same run.
#include <glib.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_room.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_call_plugins.h"
#include "tests/support/loop/test_loop.h"

namespace qv::bench {
namespace {

constexpr int kShareSeconds = 20;
constexpr int kGuardSeconds = 40;
constexpr char kSize[] = "1920x1080";

double nowMs() { return g_get_monotonic_time() / 1000.0; }



Json call(const char* method, const Json& args) {
  std::optional<ChannelResult> got;
  invokeMethod("quorvel/room_client", method, args, [&](const ChannelResult& r) { got = r; });
  test::pumpUntil([&] { return got.has_value(); }, nullptr, kGuardSeconds);
  if (!got || !got->ok()) {
    std::fprintf(stderr, "screen_share: %s failed: %s\n", method, got ? got->describe().c_str() : "no answer");
    return nullptr;
  }
  return got->value.is_null() ? Json(true) : got->value;
}

// The room client sharing "screen:0" for 20 s: this process's CPU share.
double roomClientShareCpu() {
  test::CallPluginsHost plugins;
  test::TestServer server;
  server.control("POST", "__control/room", {{"action", "reset"}});
  const Json made = call("createRoom", Json::object());
  if (made.is_null()) return -1;
  const int64_t room = made.value("room", int64_t{0});
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port());
  if (call("connect", {{"room", room}, {"url", url}, {"token", roomTokenFor("bench")}}).is_null()) return -1;
  if (call("setScreenShareEnabled", {{"room", room}, {"enabled", true}, {"source", "screen:0"}}).is_null()) return -1;
  const double cpu = cpuSeconds(RUSAGE_SELF);
  const double started = nowMs();
  test::pumpUntil([&] { return nowMs() - started >= kShareSeconds * 1000.0; }, nullptr, kShareSeconds + 5);
  const double wall = (nowMs() - started) / 1000.0;
  const double share = 100.0 * (cpuSeconds(RUSAGE_SELF) - cpu) / wall;
  const Json seen = server.control("GET", "__control/room");
  const Json received = seen.value("shares", Json::object()).value("bench", Json::object());
  std::fprintf(stderr, "screen_share: the room server received %s\n", received.dump().c_str());
  call("release", {{"room", room}});
  test::drainContext();
  return received.value("frames", 0) > 0 ? share : -1;
}

// GStreamer capturing the screen, scaled within 1920 x 1080 at 15 frames a second and encoded as
// VP8 at 3 Mbit/s, for 20 s: its CPU share.
double gstreamerCaptureCpu() {
  const std::string pipeline = "gst-launch-1.0 -q ximagesrc use-damage=false show-pointer=true num-buffers=" +
                               std::to_string(15 * kShareSeconds) +
                               " ! video/x-raw,framerate=15/1 ! videoconvert ! videoscale ! "
                               "video/x-raw,format=I420,width=1920,height=1080 ! videorate ! "
                               "video/x-raw,framerate=15/1 ! vp8enc target-bitrate=3000000 deadline=1 ! fakesink";
  const double cpu = cpuSeconds(RUSAGE_CHILDREN);
  const double started = nowMs();
  const int status = std::system(pipeline.c_str());
  const double wall = (nowMs() - started) / 1000.0;
  return status == 0 ? 100.0 * (cpuSeconds(RUSAGE_CHILDREN) - cpu) / wall : -1;
}

// Runs this program again inside tool (with-netns, then a display of 1920 x 1080).
int enter(const std::vector<std::string>& tool, int argc, char** argv) {
  std::vector<char*> args;
  for (const std::string& part : tool) args.push_back(const_cast<char*>(part.c_str()));
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp(args[0], args.data());
  std::perror(args[0]);
  return 1;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
  using namespace qv::bench;
  const char* inside = std::getenv("QV_IN_NETNS");
  if (inside == nullptr || std::string(inside) != "ready") return enter({QV_WITH_NETNS}, argc, argv);
  if (std::getenv("QV_BENCH_SCREEN") == nullptr) {
    g_setenv("QV_BENCH_SCREEN", kSize, TRUE);
    return enter({"xvfb-run", "-a", "-s", std::string("-screen 0 ") + kSize + "x24"}, argc, argv);
  }
  g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
  g_setenv("GDK_BACKEND", "x11", TRUE);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "screen_share: no display\n");
    return 1;
  }
  const double ours = roomClientShareCpu();
  const double gst = gstreamerCaptureCpu();
  std::printf("screen share CPU at 1920x1080: %.1f %% vs GStreamer capture and VP8 encode: %.1f %% = %.2fx\n", ours,
              gst, gst > 0 ? ours / gst : 0);
  return ours > 0 && gst > 0 ? 0 : 1;
}
