// One animated frame of the wallpaper landscape at the main window's size (1320 x 840), painted
// into an image surface as a frame would be, frame after frame at 60 frames a second of scene
// time:
// - with the mist's blurred ovals kept per size and band (what the screens do);
// - against the reference: the same frames blurring the mist anew on every paint.
// Both run the night and a day scene (the day one adds the birds). Median of each.
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

}  // namespace

int main() {
  using qv::core::ChatWallpaper;
  using qv::ui::MistBlur;
  std::vector<double> cached, reference;
  for (ChatWallpaper preset : {ChatWallpaper::dem, ChatWallpaper::lua}) {
    qv::ui::WallpaperScenePainter::clearMistCache();
    // The first frame blurs and keeps the mist; the figure is the frames after it.
    const auto first = paintFrames(preset, MistBlur::cached, 1);
    std::printf("%s: first frame (blurring the mist once): %.2f ms\n", std::string(qv::core::enumName(preset)).c_str(),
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
  return 0;
}
