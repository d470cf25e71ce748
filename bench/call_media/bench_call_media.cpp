// A call's media against the scripted room server, inside tests/support/with-netns (entered by
// the program itself): the call room's join to the first remote frame drawn beside the room
// client's channel alone; the CPU while a 720p call shows for 10 s beside GStreamer decoding a
// 1.7 Mbit/s VP8 clip of a 720p pattern made in the same run; and the remote frames shown a second.
#include <glib.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/calls/room/calls_room_controller.h"
#include "bench/support/bench_room.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_video_track_view.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_call_plugins.h"
#include "tests/support/loop/test_loop.h"

namespace qv::bench {
namespace {

constexpr int kRuns = 3;
constexpr int kShowSeconds = 10;
constexpr int kGuardSeconds = 40;

double nowMs() { return g_get_monotonic_time() / 1000.0; }


double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}


class Bench {
 public:
  // After gtkmm's own set-up (main).
  Bench() {
    window_.set_default_size(640, 360);
    window_.add(picture_);
    window_.show_all();
  }

  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server_.port()); }
  void withBot() {
    server_.control("POST", "__control/room", {{"action", "reset"}});
    server_.control("POST", "__control/room", {{"action", "bot_join"}, {"identity", "bot"}, {"name", "Lan"}});
  }
  // Waits for the texture, shows it and returns when its first frame is drawn (false: none came).
  bool firstFrameOf(const std::function<int64_t()>& texture) {
    if (!test::pumpUntil([&] { return texture() != 0; }, nullptr, kGuardSeconds)) return false;
    picture_.setTexture(texture());
    return test::pumpUntil([&] { return picture_.framesShown() > 0; }, nullptr, kGuardSeconds);
  }

  // The call room's join: joinRoom to the bot's first frame drawn.
  double callRoomJoin(bool keepShowing) {
    withBot();
    auto controller = std::make_shared<calls::CallRoomController>(nullptr);
    calls::AppCall call;
    call.callId = "bench";
    call.phase = core::ICallPhase::outgoing;
    controller->setCall(call);
    const double started = nowMs();
    bool failed = false;
    controller->joinRoom(url(), roomTokenFor("bench"), false, [&](std::optional<calls::CallError> e) { failed = e.has_value(); });
    const bool drawn = firstFrameOf([&] { return controller->room() ? controller->room()->remoteCameraTexture() : 0; });
    const double took = nowMs() - started;
    if (keepShowing && drawn) show();
    picture_.setTexture(0);
    controller->dispose();
    test::drainContext();
    return drawn && !failed ? took : -1;
  }

  // The room client's channel alone: createRoom, connect, the bot's camera subscribed and drawn.
  double channelJoin() {
    withBot();
    int64_t texture = 0;
    ChannelListener events("quorvel/room_client", [&](const Json& e) {
      if (e.value("event", "") == "trackSubscribed" && e["publication"].value("kind", "") == "video") {
        texture = e["publication"].value("textureId", int64_t{0});
      }
    });
    const double started = nowMs();
    int64_t room = 0;
    invokeMethod("quorvel/room_client", "createRoom", Json::object(), [&](const ChannelResult& r) {
      room = r.value.value("room", int64_t{0});
      invokeMethod("quorvel/room_client", "connect", {{"room", room}, {"url", url()}, {"token", roomTokenFor("alone")}}, {});
    });
    const bool drawn = firstFrameOf([&] { return texture; });
    const double took = nowMs() - started;
    picture_.setTexture(0);
    invokeMethod("quorvel/room_client", "release", {{"room", room}}, {});
    test::drainContext();
    return drawn ? took : -1;
  }

  // 10 s of the call showing: this process's CPU and the frames drawn.
  void show() {
    const uint64_t before = picture_.framesShown();
    const double cpu = cpuSeconds(RUSAGE_SELF);
    const double started = nowMs();
    test::pumpUntil([&] { return nowMs() - started >= kShowSeconds * 1000.0; }, nullptr, kShowSeconds + 5);
    const double wall = (nowMs() - started) / 1000.0;
    showCpu_ = 100.0 * (cpuSeconds(RUSAGE_SELF) - cpu) / wall;
    fps_ = (picture_.framesShown() - before) / wall;
  }

  double showCpu_ = 0;
  double fps_ = 0;

 private:
  test::CallPluginsHost plugins_;
  test::TestServer server_;
  Gtk::Window window_;
  VideoTrackView picture_;
};

// GStreamer decoding 10 s of a 720p VP8 clip at 1.7 Mbit/s in real time: its CPU share.
double gstreamerDecodeCpu() {
  gchar* made = g_dir_make_tmp("qv-bench-call-XXXXXX", nullptr);
  const std::filesystem::path dir = made;
  g_free(made);
  const std::string clip = (dir / "call.webm").string();
  const std::string encode = "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(30 * kShowSeconds) +
                             " pattern=ball ! video/x-raw,width=1280,height=720,framerate=30/1 ! vp8enc "
                             "target-bitrate=1700000 deadline=1 ! webmmux ! filesink location=" + clip;
  if (std::system(encode.c_str()) != 0) return -1;
  const double cpu = cpuSeconds(RUSAGE_CHILDREN);
  const double started = nowMs();
  const std::string decode = "gst-launch-1.0 -q filesrc location=" + clip +
                             " ! matroskademux ! vp8dec ! videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true";
  const int status = std::system(decode.c_str());
  const double wall = (nowMs() - started) / 1000.0;
  const double share = 100.0 * (cpuSeconds(RUSAGE_CHILDREN) - cpu) / wall;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status == 0 ? share : -1;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
  using namespace qv::bench;
  const char* inside = std::getenv("QV_IN_NETNS");
  if (inside == nullptr || std::string(inside) != "ready") {
    std::vector<char*> args{const_cast<char*>(QV_WITH_NETNS), argv[0]};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(QV_WITH_NETNS, args.data());
    std::perror("with-netns");
    return 1;
  }
  g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
  g_unsetenv("QV_TEST_CAMERA");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "call_media: no display\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  Bench bench;
  std::vector<double> room, alone;
  for (int run = 0; run < kRuns; ++run) {
    room.push_back(bench.callRoomJoin(run == kRuns - 1));
    alone.push_back(bench.channelJoin());
  }
  const double gst = gstreamerDecodeCpu();
  const double r = median(room), a = median(alone);
  std::printf("call join to first remote frame: %.0f ms vs room client alone: %.0f ms = %.2fx\n", r, a, a > 0 ? r / a : 0);
  std::printf("CPU while showing a 720p call: %.1f %% vs GStreamer VP8 decode: %.1f %% = %.2fx\n", bench.showCpu_, gst,
              gst > 0 ? bench.showCpu_ / gst : 0);
  std::printf("remote frames shown: %.1f fps\n", bench.fps_);
  return r > 0 && a > 0 && gst > 0 ? 0 : 1;
}
