// The kept landscape frame against the screen painted layer by layer, as it was before the frame
// was kept: on an opaque window and on a transparent canvas, after steps of the clock and after
// the changes the frame cannot see in the time.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/region.h>
#include <cairomm/surface.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enum_traits.h"
#include "app/ui_kit/ui_kit_mist_cache.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_scene_frame.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "tests/app/ui_kit/ui_kit_canvas_compare.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

using core::ChatWallpaper;
using test::largestDifference;

constexpr int kW = 660, kH = 420;
// What GTK fills a window with before its widgets draw.
constexpr AppColor kWindowColour{0.957, 0.969, 0.984, 1};

// A window's surface (no alpha) filled as GTK fills it, or a transparent canvas.
Cairo::RefPtr<Cairo::ImageSurface> screen(bool window) {
  auto surface = Cairo::ImageSurface::create(window ? Cairo::FORMAT_RGB24 : Cairo::FORMAT_ARGB32, kW, kH);
  if (window) {
    auto cr = Cairo::Context::create(surface);
    setSource(cr, kWindowColour);
    cr->paint();
  }
  return surface;
}

// Paints every layer onto cr, the still ones from still, then the veil: the screen before.
void paintLayers(const Cairo::RefPtr<Cairo::Context>& cr, const WallpaperScenePainter& painter,
                 const std::optional<AppColor>& veil, WallpaperSceneStill& still) {
  painter.paint(cr, kW, kH, still);
  if (veil) {
    setSource(cr, *veil);
    cr->paint();
  }
}

Cairo::RefPtr<Cairo::ImageSurface> paintedByFrame(WallpaperSceneFrame& frame, const WallpaperScenePainter& painter,
                                                  const std::optional<AppColor>& veil, WallpaperSceneStill& still,
                                                  bool window) {
  auto surface = screen(window);
  frame.paint(Cairo::Context::create(surface), painter, kW, kH, veil, still);
  surface->flush();
  return surface;
}

// Paints once with the mist asked for, and waits until it is kept.
void landMist(ChatWallpaper preset, std::optional<double> animation) {
  WallpaperSceneStill still;
  paintLayers(Cairo::Context::create(screen(true)), WallpaperScenePainter(*wallpaperScene(preset), animation),
              std::nullopt, still);
  ASSERT_TRUE(test::waitUntil([] { return !WallpaperScenePainter::mistPending(); }));
}

std::string nameOf(const std::optional<double>& animation) {
  return animation ? "at " + std::to_string(*animation) : "still";
}

// Every preset, still and moving, bare and under each veil, on a window and on a transparent
// canvas: the kept frame draws the same bytes as painting its layers there, and drawing it again
// paints nothing into it.
TEST(WallpaperSceneFrameTest, DrawsTheBytesOfEveryLayerPaintedOnTheScreen) {
  landMist(ChatWallpaper::suong, 0.37);
  const std::vector<std::optional<AppColor>> veils{std::nullopt, status::white.withOpacity(0.35),
                                                   kDarkVeil.withOpacity(0.5)};
  for (ChatWallpaper preset : {ChatWallpaper::suong, ChatWallpaper::lua, ChatWallpaper::sen, ChatWallpaper::dem}) {
    for (const std::optional<double>& animation : {std::optional<double>(), std::optional<double>(0.37)}) {
      for (const auto& veil : veils) {
        for (const bool window : {true, false}) {
          SCOPED_TRACE(std::string(core::enumName(preset)) + " " + nameOf(animation) + (veil ? " veiled" : "") +
                       (window ? " on a window" : " on a canvas"));
          const WallpaperScenePainter painter(*wallpaperScene(preset), animation);
          WallpaperSceneStill still;
          auto before = screen(window);
          paintLayers(Cairo::Context::create(before), painter, veil, still);
          WallpaperSceneFrame frame;
          EXPECT_EQ(largestDifference(paintedByFrame(frame, painter, veil, still, window), before), 0);
          EXPECT_EQ(largestDifference(paintedByFrame(frame, painter, veil, still, window), before), 0);
          EXPECT_EQ(frame.composes(), 1);
        }
      }
    }
  }
}

// Steps of the clock as a screen takes them: each changes the bounds of the parts whose look
// changed. The screen before repainted only there, over what it showed; the kept frame is drawn
// whole, as when a list scrolls over it. Both show the same bytes after every step, and a step
// that changed nothing paints nothing into the frame.
TEST(WallpaperSceneFrameTest, AStepPaintsOnlyWhatItChangedAndShowsWhatTheScreenShowed) {
  landMist(ChatWallpaper::lua, 0.3);
  for (ChatWallpaper preset : {ChatWallpaper::lua, ChatWallpaper::dem}) {
    SCOPED_TRACE(std::string(core::enumName(preset)));
    const WallpaperScene scene = *wallpaperScene(preset);
    const std::optional<AppColor> veil = status::white.withOpacity(0.2);
    WallpaperSceneStill still;
    WallpaperSceneFrame frame;
    auto before = screen(true);
    paintLayers(Cairo::Context::create(before), WallpaperScenePainter(scene, 0.3), veil, still);
    paintedByFrame(frame, WallpaperScenePainter(scene, 0.3), veil, still, true);
    std::vector<ScenePart> shown = WallpaperScenePainter(scene, 0.3).movingParts(kW, kH);
    int stepsWithChanges = 0;
    for (int step = 1; step <= 40; ++step) {
      const double value = 0.3 + step * 0.05 / kSceneLoopSeconds;
      const WallpaperScenePainter painter(scene, value);
      const std::vector<ScenePart> parts = painter.movingParts(kW, kH);
      ASSERT_EQ(parts.size(), shown.size());
      std::vector<Cairo::RectangleInt> damage;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == shown[i]) continue;
        for (const SceneRect& r : {shown[i].bounds, parts[i].bounds}) damage.push_back({r.x, r.y, r.width, r.height});
        shown[i] = parts[i];
      }
      if (!damage.empty()) {
        ++stepsWithChanges;
        // As GTK draws a damaged region: clipped to it, filled with the window's colour first.
        auto cr = Cairo::Context::create(before);
        const auto region = Cairo::Region::create(damage);
        for (int i = 0; i < region->get_num_rectangles(); ++i) {
          const Cairo::RectangleInt r = region->get_rectangle(i);
          cr->rectangle(r.x, r.y, r.width, r.height);
        }
        cr->clip();
        setSource(cr, kWindowColour);
        cr->paint();
        paintLayers(cr, painter, veil, still);
      }
      frame.changed(damage);
      ASSERT_EQ(largestDifference(paintedByFrame(frame, painter, veil, still, true), before), 0) << step;
      ASSERT_EQ(frame.composes(), 1 + stepsWithChanges) << step;
    }
    EXPECT_GT(stepsWithChanges, 5);
  }
}

// What the frame cannot see in the time paints it whole again: a new size, veil or kind of target,
// the clock started or stopped, mist kept or dropped, or a change it is told of.
TEST(WallpaperSceneFrameTest, ChangesBesideTheTimePaintItWholeAgain) {
  landMist(ChatWallpaper::sen, 0.5);
  const WallpaperScene scene = *wallpaperScene(ChatWallpaper::sen);
  WallpaperSceneStill still;
  WallpaperSceneFrame frame;
  const auto shows = [&](const WallpaperScenePainter& painter, const std::optional<AppColor>& veil, int w, int h,
                         bool window) {
    auto expected = Cairo::ImageSurface::create(window ? Cairo::FORMAT_RGB24 : Cairo::FORMAT_ARGB32, w, h);
    auto drawn = Cairo::ImageSurface::create(window ? Cairo::FORMAT_RGB24 : Cairo::FORMAT_ARGB32, w, h);
    painter.paint(Cairo::Context::create(expected), w, h, still);
    if (veil) {
      auto cr = Cairo::Context::create(expected);
      setSource(cr, *veil);
      cr->paint();
    }
    frame.paint(Cairo::Context::create(drawn), painter, w, h, veil, still);
    return largestDifference(drawn, expected);
  };
  const WallpaperScenePainter moving(scene, 0.5);
  const auto white = std::optional<AppColor>(status::white.withOpacity(0.3));
  ASSERT_EQ(shows(moving, white, kW, kH, true), 0);
  struct Change {
    std::string what;
    std::function<int()> drawAfter;
    int composes;  // of the frame, in whole, since the change before
  };
  const std::vector<Change> changes{
      {"another veil", [&] { return shows(moving, status::white.withOpacity(0.4), kW, kH, true); }, 1},
      {"no veil", [&] { return shows(moving, std::nullopt, kW, kH, true); }, 1},
      {"another size", [&] { return shows(moving, std::nullopt, kW - 40, kH, true); }, 1},
      // What the frame keeps is the scene over nothing, whatever it is drawn on.
      {"a canvas with alpha", [&] { return shows(moving, std::nullopt, kW - 40, kH, false); }, 0},
      {"the clock stopped",
       [&] { return shows(WallpaperScenePainter(scene, std::nullopt), std::nullopt, kW - 40, kH, false); }, 1},
      {"the mist dropped",
       [&] {
         WallpaperScenePainter::clearMistCache();
         return shows(WallpaperScenePainter(scene, std::nullopt, MistBlur::keptOnly), std::nullopt, kW - 40, kH,
                      false);
       },
       1},
      {"told of a change",
       [&] {
         frame.changedAll();
         return shows(WallpaperScenePainter(scene, std::nullopt, MistBlur::keptOnly), std::nullopt, kW - 40, kH,
                      false);
       },
       1},
      {"the mist asked for",
       [&] { return shows(WallpaperScenePainter(scene, std::nullopt), std::nullopt, kW - 40, kH, false); }, 1},
      {"the mist kept",
       [&] {
         if (!test::waitUntil([] { return !WallpaperScenePainter::mistPending(); })) return -1;
         return shows(WallpaperScenePainter(scene, std::nullopt), std::nullopt, kW - 40, kH, false);
       },
       1},
  };
  int composes = frame.composes();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    EXPECT_EQ(change.drawAfter(), 0);
    composes += change.composes;
    EXPECT_EQ(frame.composes(), composes);
  }
}

}  // namespace
}  // namespace qv::ui
