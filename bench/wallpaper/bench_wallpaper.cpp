// One animated frame of the wallpaper landscape at the main window's size (1320 x 840), painted
// into an image surface as a frame would be, frame after frame at 60 frames a second of scene
// time:
// - with the mist's blurred ovals kept per size and band (what the screens do);
// - against the reference: the same frames blurring the mist anew on every paint.
// Both run the night and a day scene (the day one adds the birds). Median of each.
// Then the frames as a screen paints them, one step of the scene's clock apart: the still layers
// kept and only the moving parts that look different from the step before repainted, where they
// were and where they are, beside the whole frame.
// Last, the client bundle left on its login screen: its CPU time (all threads) over 20 s, as a
// share of one core, beside a bare GTK window measured the same way. Uses $DISPLAY (bench/run-all
// runs under tests/support/with-desktop).
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <glib.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_painter_scene.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"

namespace {

constexpr int kWidth = 1320;
constexpr int kHeight = 840;
constexpr int kCachedFrames = 240;
constexpr int kReferenceFrames = 40;  // each costs the blur; fewer keep the run short

std::int64_t nowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds per frame of frames successive frames of preset, 1/60 s of scene time apart.
std::vector<double> paintFrames(qv::core::ChatWallpaper preset, qv::ui::MistBlur blur, int frames) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  const qv::ui::WallpaperScene scene = *qv::ui::wallpaperScene(preset);
  std::vector<double> times;
  for (int frame = 0; frame < frames; ++frame) {
    const double value = (frame / 60.0) / qv::ui::kSceneLoopSeconds;
    const std::int64_t start = nowMicros();
    qv::ui::WallpaperScenePainter(scene, value, blur).paint(cr, kWidth, kHeight);
    surface->flush();
    times.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
  }
  return times;
}

// Milliseconds per frame when each step of the clock repaints only the parts that changed.
std::vector<double> paintMovingAreas(qv::core::ChatWallpaper preset, int frames) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  const qv::ui::WallpaperScene scene = *qv::ui::wallpaperScene(preset);
  qv::ui::WallpaperSceneStill still;
  qv::ui::WallpaperScenePainter(scene, 0.0).paint(cr, kWidth, kHeight, still);
  std::vector<qv::ui::ScenePart> shown = qv::ui::WallpaperScenePainter(scene, 0.0).movingParts(kWidth, kHeight);
  std::vector<double> times;
  for (int frame = 1; frame <= frames; ++frame) {
    const double value = (frame / static_cast<double>(qv::ui::kSceneStepsPerSecond)) / qv::ui::kSceneLoopSeconds;
    const std::int64_t start = nowMicros();
    const auto parts = qv::ui::WallpaperScenePainter(scene, value).movingParts(kWidth, kHeight);
    cr->save();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == shown[i]) continue;
      for (const qv::ui::SceneRect& r : {shown[i].bounds, parts[i].bounds}) cr->rectangle(r.x, r.y, r.width, r.height);
      shown[i] = parts[i];
    }
    cr->clip();
    qv::ui::WallpaperScenePainter(scene, value).paint(cr, kWidth, kHeight, still);
    cr->restore();
    surface->flush();
    times.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
  }
  return times;
}

// CPU time of a process and all its threads, in clock ticks.
long long cpuTicks(pid_t pid) {
  long long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream file(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
      if (n == 14) utime = std::atoll(field.c_str());
      if (n == 15) stime = std::atoll(field.c_str());
    }
    total += utime + stime;
  }
  return total;
}

// Starts program with empty XDG folders, lets it settle, and answers the share of one core it
// used over the next seconds; negative when it could not run.
double idleCpuPercent(const std::string& program, int settleSeconds, int seconds) {
  char folder[] = "/tmp/qv-bench-idle-XXXXXX";
  if (mkdtemp(folder) == nullptr) return -1;
  const std::string home = folder;
  for (const char* sub : {"data", "config", "cache"}) std::filesystem::create_directories(home + "/" + sub);
  std::fflush(stdout);  // the child must not print what is buffered again
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  sleep(static_cast<unsigned>(settleSeconds));
  double percent = -1;
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    const long long before = cpuTicks(pid);
    const std::int64_t start = nowMicros();
    sleep(static_cast<unsigned>(seconds));
    const long long used = cpuTicks(pid) - before;
    const double elapsed = static_cast<double>(nowMicros() - start) / 1e6;
    percent = 100.0 * static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(home);
  return percent;
}

}  // namespace

int main() {
  using qv::core::ChatWallpaper;
  using qv::ui::MistBlur;
  std::vector<double> cached, reference;
  for (ChatWallpaper preset : {ChatWallpaper::dem, ChatWallpaper::lua}) {
    qv::ui::WallpaperScenePainter::clearMistCache();
    // The first frame asks for the mist, which is blurred and kept in the background; the figure
    // is the frames after it has landed.
    const auto first = paintFrames(preset, MistBlur::cached, 1);
    while (qv::ui::WallpaperScenePainter::mistPending()) g_main_context_iteration(nullptr, TRUE);
    std::printf("%s: first frame (asking for the mist): %.2f ms\n", std::string(qv::core::enumName(preset)).c_str(),
                first.front());
    const auto kept = paintFrames(preset, MistBlur::cached, kCachedFrames);
    const auto fresh = paintFrames(preset, MistBlur::everyPaint, kReferenceFrames);
    std::printf("%s: kept mist median %.2f ms, blur every frame median %.2f ms\n",
                std::string(qv::core::enumName(preset)).c_str(), median(kept), median(fresh));
    cached.insert(cached.end(), kept.begin(), kept.end());
    reference.insert(reference.end(), fresh.begin(), fresh.end());
  }
  const double figure = median(cached);
  const double base = median(reference);
  std::printf("animated frame 1320x840: %.2f ms vs blur every frame: %.2f ms = %.2fx\n", figure, base,
              base > 0 ? figure / base : 0);

  std::vector<double> moving;
  for (ChatWallpaper preset : {ChatWallpaper::dem, ChatWallpaper::lua}) {
    const auto frames = paintMovingAreas(preset, kCachedFrames);
    moving.insert(moving.end(), frames.begin(), frames.end());
  }
  std::printf("animated frame, moving area only: %.2f ms vs whole frame: %.2f ms = %.2fx\n", median(moving), figure,
              figure > 0 ? median(moving) / figure : 0);

  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("login screen idle cpu: skipped (no DISPLAY)\n");
    return 0;
  }
  constexpr int kSettleSeconds = 5, kIdleSeconds = 20;
  const double client = idleCpuPercent(QV_BENCH_CLIENT, kSettleSeconds, kIdleSeconds);
  const double bare = idleCpuPercent(QV_BENCH_BARE_WINDOW, kSettleSeconds, kIdleSeconds);
  if (client < 0 || bare < 0) {
    std::printf("login screen idle cpu: failed (the client or the bare window did not stay up)\n");
    return 1;
  }
  std::printf("login screen idle cpu: %.1f %% of a core vs bare window: %.1f %% of a core\n", client, bare);
  return 0;
}
