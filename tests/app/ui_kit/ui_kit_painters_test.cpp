// The illustration painters drawn on cairo image surfaces: the landscape's layers, seeds, moving
// parts and mist cache, and the small marks, the dashed border and the capture overlay.
#include <gtest/gtest.h>

#include <cairomm/surface.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_painter_marks.h"
#include "app/ui_kit/ui_kit_mist_store.h"
#include "app/ui_kit/ui_kit_painter_scene.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "tests/app/ui_kit/ui_kit_canvas_compare.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

using core::ChatWallpaper;
using test::largestDifference;

struct Rgba {
  int r, g, b, a;  // premultiplied, as stored
};

Rgba pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
  return {p[2], p[1], p[0], p[3]};  // ARGB32 in native (little-endian) order
}

Cairo::RefPtr<Cairo::ImageSurface> canvas(int w, int h) {
  return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
}

Cairo::RefPtr<Cairo::ImageSurface> renderScene(ChatWallpaper preset, std::optional<double> animation, int w, int h,
                                               MistBlur blur = MistBlur::cached) {
  auto surface = canvas(w, h);
  auto cr = Cairo::Context::create(surface);
  WallpaperScenePainter(*wallpaperScene(preset), animation, blur).paint(cr, w, h);
  surface->flush();
  return surface;
}

// The scene once its mist has landed: a paint asks for the ovals that are not kept, which are
// made in the background and kept when the main loop runs.
Cairo::RefPtr<Cairo::ImageSurface> renderSceneWithMist(ChatWallpaper preset, std::optional<double> animation, int w,
                                                       int h) {
  renderScene(preset, animation, w, h);
  EXPECT_TRUE(test::waitUntil([] { return !WallpaperScenePainter::mistPending(); }));
  return renderScene(preset, animation, w, h);
}

bool allTransparent(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  surface->flush();
  for (int y = 0; y < surface->get_height(); ++y) {
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    for (int x = 0; x < surface->get_width() * 4; ++x) {
      if (row[x] != 0) return false;
    }
  }
  return true;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Generator

TEST(SeededRandomTest, SameSeedSameNumbersWithinTheirRanges) {
  SeededRandom a(13), b(13), other(14);
  bool differs = false;
  std::array<int, 3> seen{};
  for (int i = 0; i < 300; ++i) {
    const double x = a.nextDouble();
    EXPECT_EQ(x, b.nextDouble());
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    differs = differs || other.nextDouble() != x;
    const int n = a.nextInt(3);
    EXPECT_EQ(n, b.nextInt(3));
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 2);
    ++seen[static_cast<std::size_t>(n)];
    other.nextInt(3);
  }
  EXPECT_TRUE(differs);
  for (int count : seen) EXPECT_GT(count, 50);
}

TEST(PositiveModuloTest, IsNeverNegative) {
  const std::vector<std::tuple<double, double, double>> cases{
      {7, 5, 2}, {-1, 5, 4}, {-5, 5, 0}, {0, 3, 0}, {12.5, 10, 2.5}, {-12.5, 10, 7.5}};
  for (const auto& [a, m, expected] : cases) EXPECT_DOUBLE_EQ(positiveModulo(a, m), expected) << a << " mod " << m;
}

// ---- Landscape

TEST(WallpaperSceneTest, SameSceneAtTheSameTimeWritesIdenticalPngs) {
  test::initGtk();
  WallpaperScenePainter::clearMistCache();
  const std::string first = test::screenshotPath("scene-repeat-1");
  const std::string second = test::screenshotPath("scene-repeat-2");
  std::filesystem::create_directories(std::filesystem::path(first).parent_path());
  // The first picture waits for the blurred mist, the second reuses it.
  renderSceneWithMist(ChatWallpaper::sen, 0.3125, 660, 420)->write_to_png(first);
  renderScene(ChatWallpaper::sen, 0.3125, 660, 420)->write_to_png(second);
  const std::string a = readFile(first), b = readFile(second);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b);
}

TEST(WallpaperSceneTest, KeptMistDrawsWhatAFreshBlurDraws) {
  WallpaperScenePainter::clearMistCache();
  for (ChatWallpaper preset : {ChatWallpaper::suong, ChatWallpaper::dem}) {
    auto cached = renderSceneWithMist(preset, 0.71, 400, 260);
    auto fresh = renderScene(preset, 0.71, 400, 260, MistBlur::everyPaint);
    const std::size_t bytes = static_cast<std::size_t>(cached->get_stride()) * cached->get_height();
    EXPECT_EQ(0, std::memcmp(cached->get_data(), fresh->get_data(), bytes));
  }
}

// Clears what the clip of cr (saved before it was set) lets through, paints painter there with
// the kept layers and restores cr; answers the whole frame painted with the same kept layers.
Cairo::RefPtr<Cairo::ImageSurface> repaintClipped(const Cairo::RefPtr<Cairo::Context>& cr,
                                                  const WallpaperScenePainter& painter, WallpaperSceneStill& still,
                                                  int w, int h) {
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  painter.paint(cr, w, h, still);
  cr->restore();
  auto kept = canvas(w, h);
  painter.paint(Cairo::Context::create(kept), w, h, still);
  return kept;
}

// Frames as a screen paints them: the still layers kept, and from one time to the next only the
// moving area of both times repainted over the frame before. Each is the whole frame painted with
// the kept layers (a clip may round a channel by one; a part left behind would differ by far
// more), and shows what painting every layer at its time shows: keeping a run of still layers in
// its own surface rounds a channel by at most two where shapes overlap.
TEST(WallpaperSceneTest, KeptStillLayersAndMovingAreasPaintTheWholeFrame) {
  constexpr int kW = 660, kH = 420;
  renderSceneWithMist(ChatWallpaper::suong, 0.0, kW, kH);  // every frame with its mist
  for (ChatWallpaper preset : {ChatWallpaper::suong, ChatWallpaper::lua, ChatWallpaper::sen, ChatWallpaper::dem}) {
    SCOPED_TRACE(std::string(core::enumName(preset)));
    const WallpaperScene scene = *wallpaperScene(preset);
    WallpaperSceneStill still;
    auto screen = canvas(kW, kH);
    auto cr = Cairo::Context::create(screen);
    std::optional<double> shown;
    // Neighbouring frames, a jump across the loop, and the still scene.
    for (std::optional<double> value : std::vector<std::optional<double>>{
             0.0, 1.0 / 7200, 2.0 / 7200, 0.2, 0.2 + 1.0 / 7200, 0.77, 0.9999, std::nullopt}) {
      const WallpaperScenePainter painter(scene, value);
      cr->save();
      if (value && shown) {
        for (const auto& time : {shown, value}) {
          for (const SceneRect& r : WallpaperScenePainter(scene, time).movingArea(kW, kH)) {
            cr->rectangle(r.x, r.y, r.width, r.height);
          }
        }
        cr->clip();
      }
      const auto kept = repaintClipped(cr, painter, still, kW, kH);
      shown = value;
      EXPECT_LE(largestDifference(screen, kept), 1) << (value ? *value : -1);
      EXPECT_LE(largestDifference(kept, renderScene(preset, value, kW, kH)), 2) << (value ? *value : -1);
    }
    EXPECT_EQ(still.paints(), 1);  // one size, one scene: the still layers painted once
  }
}

// Steps as a screen takes them: each repaints only the bounds of the parts whose look changed,
// where they were and where they are. After every step the frame shows what the kept layers paint
// at that time, but for parts not repainted: each is within a level of a channel of its look now,
// and where a few of them overlap (the mist ovals) their levels add up. A part left behind would
// differ by far more.
TEST(WallpaperSceneTest, RepaintingTheChangedPartsShowsEachStep) {
  constexpr int kW = 660, kH = 420;
  renderSceneWithMist(ChatWallpaper::lua, 0.3, kW, kH);  // every step with its mist
  for (ChatWallpaper preset : {ChatWallpaper::lua, ChatWallpaper::dem}) {
    SCOPED_TRACE(std::string(core::enumName(preset)));
    const WallpaperScene scene = *wallpaperScene(preset);
    WallpaperSceneStill still;
    auto screen = canvas(kW, kH);
    auto cr = Cairo::Context::create(screen);
    WallpaperScenePainter(scene, 0.3).paint(cr, kW, kH, still);
    std::vector<ScenePart> shown = WallpaperScenePainter(scene, 0.3).movingParts(kW, kH);
    for (int step = 1; step <= 60; ++step) {
      const double value = 0.3 + step * 0.05 / kSceneLoopSeconds;
      const WallpaperScenePainter painter(scene, value);
      const std::vector<ScenePart> parts = painter.movingParts(kW, kH);
      ASSERT_EQ(parts.size(), shown.size());
      cr->save();
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == shown[i]) continue;
        for (const SceneRect& r : {shown[i].bounds, parts[i].bounds}) cr->rectangle(r.x, r.y, r.width, r.height);
        shown[i] = parts[i];
      }
      cr->clip();
      const auto kept = repaintClipped(cr, painter, still, kW, kH);
      ASSERT_LE(largestDifference(screen, kept), 4) << step;
    }
  }
}

TEST(WallpaperSceneTest, MistIsBlurredOncePerSizeAndBand) {
  WallpaperScenePainter::clearMistCache();
  renderSceneWithMist(ChatWallpaper::lua, 0.1, 320, 200);
  EXPECT_EQ(WallpaperScenePainter::mistCacheSize(), 2u);
  renderSceneWithMist(ChatWallpaper::dem, 0.9, 320, 200);  // another scene and time, the same ovals
  EXPECT_EQ(WallpaperScenePainter::mistCacheSize(), 2u);
  renderSceneWithMist(ChatWallpaper::lua, 0.1, 321, 200);
  EXPECT_EQ(WallpaperScenePainter::mistCacheSize(), 4u);
}

// A folder of kept masks of its own, removed after the test.
class KeptMistFolder {
 public:
  KeptMistFolder() : path_(std::filesystem::temp_directory_path() / ("qv-mist-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    keepMistMasksIn(path_);
  }
  ~KeptMistFolder() {
    keepMistMasksIn({});
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }
  std::vector<std::filesystem::path> masks() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

 private:
  std::filesystem::path path_;
};

bool samePixels(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  const std::size_t bytes = static_cast<std::size_t>(a->get_stride()) * a->get_height();
  return std::memcmp(a->get_data(), b->get_data(), bytes) == 0;
}

// A start: nothing blurred in memory yet; the frame once its mist has landed.
Cairo::RefPtr<Cairo::ImageSurface> firstFrame() {
  WallpaperScenePainter::clearMistCache();
  return renderSceneWithMist(ChatWallpaper::suong, 0.0, 330, 210);
}

TEST(KeptMistTest, ALaterStartReadsTheMistFromDiskAndPaintsTheSameFirstFrame) {
  keepMistMasksIn({});
  const auto unkept = firstFrame();
  KeptMistFolder folder;
  int blurs = WallpaperScenePainter::mistBlurs();
  const auto first = firstFrame();
  EXPECT_EQ(WallpaperScenePainter::mistBlurs(), blurs + 2);  // both bands blurred and written
  ASSERT_EQ(folder.masks().size(), 2u);
  EXPECT_TRUE(samePixels(first, unkept));

  blurs = WallpaperScenePainter::mistBlurs();
  const auto second = firstFrame();
  EXPECT_EQ(WallpaperScenePainter::mistBlurs(), blurs);  // both read back
  EXPECT_TRUE(samePixels(second, unkept));
}

TEST(KeptMistTest, AFaultyFileIsBlurredAgainAndWrittenWhole) {
  keepMistMasksIn({});
  const auto unkept = firstFrame();
  KeptMistFolder folder;
  firstFrame();
  const std::filesystem::path mask = folder.masks().front();
  const std::string good = readFile(mask.string());
  ASSERT_GT(good.size(), 100u);
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x5A;
  std::string otherSize = good;
  otherSize[8] ^= 1;  // the width
  const std::vector<std::pair<std::string, std::string>> faults{
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 7)},
      {"longer", good + "x"},
      {"a changed pixel", flipped},
      {"another width", otherSize},
      {"not a mask", std::string(good.size(), 'q')},
  };
  for (const auto& [name, bytes] : faults) {
    SCOPED_TRACE(name);
    std::ofstream(mask, std::ios::binary | std::ios::trunc) << bytes;
    const int blurs = WallpaperScenePainter::mistBlurs();
    EXPECT_TRUE(samePixels(firstFrame(), unkept));
    EXPECT_EQ(WallpaperScenePainter::mistBlurs(), blurs + 1);  // only the faulty band
    EXPECT_TRUE(readFile(mask.string()) == good);
  }
}

TEST(KeptMistTest, OnlyTheMostRecentlyWrittenMasksAreKept) {
  KeptMistFolder folder;
  std::filesystem::create_directories(folder.path());
  // Masks of sizes seen long ago.
  for (int i = 0; i < 10; ++i) {
    const auto old = folder.path() / ("mist-old-" + std::to_string(i) + ".mist");
    std::ofstream(old) << "old";
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 + i));
  }
  std::ofstream(folder.path() / "unrelated.txt") << "kept";
  firstFrame();
  const auto masks = folder.masks();
  EXPECT_EQ(masks.size(), kKeptMistMasks + 1);  // and the file that is not a mask
  std::size_t fresh = 0, oldest = 0;
  for (const auto& path : masks) {
    const std::string name = path.filename().string();
    fresh += name.rfind("mist-1-", 0) == 0;
    oldest += name == "mist-old-9.mist";
  }
  EXPECT_EQ(fresh, 2u);
  EXPECT_EQ(oldest, 0u);
}

TEST(WallpaperSceneTest, LayersFollowNightAndAnimation) {
  using L = SceneLayer;
  auto has = [](const std::vector<L>& layers, L layer) {
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
  };
  struct Case {
    ChatWallpaper preset;
    std::optional<double> animation;
    bool stars, crescent, sunDisc, moonPath, boat, birds;
  };
  const std::vector<Case> cases{
      {ChatWallpaper::dem, 0.5, true, true, false, true, true, false},
      {ChatWallpaper::dem, std::nullopt, true, true, false, true, false, false},
      {ChatWallpaper::suong, 0.5, false, false, true, false, true, true},
      {ChatWallpaper::lua, std::nullopt, false, false, true, false, false, false},
      {ChatWallpaper::sen, 0.0, false, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    const auto layers = WallpaperScenePainter(*wallpaperScene(c.preset), c.animation).layers(500, 300);
    SCOPED_TRACE(std::to_string(static_cast<int>(c.preset)) + (c.animation ? " animated" : " still"));
    EXPECT_EQ(has(layers, L::stars), c.stars);
    EXPECT_EQ(has(layers, L::crescent), c.crescent);
    EXPECT_EQ(has(layers, L::sunDisc), c.sunDisc);
    EXPECT_EQ(has(layers, L::moonPath), c.moonPath);
    EXPECT_EQ(has(layers, L::boat), c.boat);
    EXPECT_EQ(has(layers, L::birds), c.birds);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), L::ridge), 4);
    EXPECT_EQ(layers.front(), L::sky);
  }
  // The far mist sits between the second and the third ridge.
  const auto layers = WallpaperScenePainter(*wallpaperScene(ChatWallpaper::suong), std::nullopt).layers(500, 300);
  const std::vector<L> middle{L::ridge, L::ridge, L::mist, L::ridge, L::ridge, L::mist, L::glints};
  EXPECT_TRUE(std::search(layers.begin(), layers.end(), middle.begin(), middle.end()) != layers.end());
}

// Brightness of the sky gradient's colour at y (top to horizon + 2 px).
double skyLevelAt(const WallpaperScene& scene, double y, double h) {
  const double t = std::clamp(y / (0.74 * h + 2), 0.0, 1.0);
  const AppColor c = t < 0.5 ? scene.skyColors[0].mix(scene.skyColors[1], t * 2)
                             : scene.skyColors[1].mix(scene.skyColors[2], (t - 0.5) * 2);
  return (c.r + c.g + c.b) / 3 * 255;
}

TEST(WallpaperSceneTest, NightSkyShowsItsStars) {
  const int w = 600, h = 400;
  const WallpaperScene night = *wallpaperScene(ChatWallpaper::dem);
  auto surface = renderScene(ChatWallpaper::dem, std::nullopt, w, h);
  const double moonX = night.sunX * w, moonY = night.sunY * h, halo = 7 * 0.035 * std::min(w, h) * 1.05;
  int checked = 0;
  for (const StarPlace& star : starPlaces(w, h, 0)) {
    // Bright stars well above the mist and clear of the moon's halo.
    if (star.radius < 1.2 || star.opacity < 0.5 || star.y > 0.4 * h ||
        std::hypot(star.x - moonX, star.y - moonY) < halo + 4) {
      continue;
    }
    const Rgba p = pixelAt(surface, static_cast<int>(star.x), static_cast<int>(star.y));
    EXPECT_GT((p.r + p.g + p.b) / 3.0, skyLevelAt(night, star.y, h) + 25) << star.x << "," << star.y;
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

TEST(WallpaperSceneTest, DaySkyShowsItsBirdsOnlyWhenAnimated) {
  const int w = 700, h = 440;
  const double value = 0.4;
  auto animated = renderScene(ChatWallpaper::lua, value, w, h);
  auto still = renderScene(ChatWallpaper::lua, std::nullopt, w, h);
  int seen = 0;
  for (const BirdPlace& bird : birdPlaces(w, h, value * kSceneLoopSeconds)) {
    if (bird.x < 2 || bird.x > w - 3) continue;
    auto darkest = [&](const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
      int level = 255;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const Rgba p = pixelAt(surface, static_cast<int>(bird.x) + dx, static_cast<int>(bird.y) + dy);
          level = std::min(level, (p.r + p.g + p.b) / 3);
        }
      }
      return level;
    };
    EXPECT_LT(darkest(animated), darkest(still) - 30) << "bird at " << bird.x << "," << bird.y;
    ++seen;
  }
  EXPECT_GT(seen, 2);
}

// The sign-in screen's greeting and card stand on the scene: no bird over them, and the sun moves
// up out of their way or, without room above them, is not there.
TEST(WallpaperSceneTest, BirdsAndTheSunKeepClearOfTheTextsOnTheScene) {
  for (const auto& [w, h] : {std::pair{1320, 860}, std::pair{900, 860}, std::pair{600, 860}}) {
    WallpaperScene scene = *wallpaperScene(ChatWallpaper::lua);
    const SceneRect column{(w - 420) / 2, 110, 420, 600};
    scene.keepClear = {column};
    const auto meets = [&](const SceneRect& r) {
      return r.width > 0 && r.x < column.x + column.width && column.x < r.x + r.width && r.y < column.y + column.height &&
             column.y < r.y + r.height;
    };
    int hidden = 0;
    for (int step = 0; step < 40; ++step) {
      const double value = step / 40.0;
      const std::vector<ScenePart> parts = WallpaperScenePainter(scene, value).movingParts(w, h);
      EXPECT_EQ(parts.size(), WallpaperScenePainter(*wallpaperScene(ChatWallpaper::lua), value).movingParts(w, h).size())
          << "a bird kept clear keeps its place in the list";
      for (const ScenePart& part : parts) {
        if (part.layer != SceneLayer::birds) continue;
        EXPECT_FALSE(meets(part.bounds)) << w << " px, step " << step;
        if (part.bounds.width == 0) ++hidden;
      }
    }
    EXPECT_GT(hidden, 0) << w << " px: the birds' band crosses the column";
    const double k = 0.05 * std::min(w, h);
    if (const std::optional<ScenePoint> sun = WallpaperScenePainter(scene, 0.5).sunCentre(w, h)) {
      EXPECT_FALSE(meets({int(sun->x - k), int(sun->y - k), int(2 * k), int(2 * k)})) << w << " px";
      EXPECT_GE(sun->y - k, 0) << w << " px";
    }
  }
}

TEST(WallpaperSceneTest, ZeroSizedCanvasPaintsNothing) {
  for (const auto& [w, h] : std::vector<std::pair<double, double>>{{0, 300}, {300, 0}, {-4, 20}, {0, 0}}) {
    auto surface = canvas(32, 32);
    auto cr = Cairo::Context::create(surface);
    WallpaperScenePainter painter(*wallpaperScene(ChatWallpaper::dem), 0.5);
    painter.paint(cr, w, h);
    EXPECT_TRUE(allTransparent(surface)) << w << " x " << h;
    EXPECT_TRUE(painter.layers(w, h).empty());
  }
}

TEST(WallpaperSceneTest, BoatWrapsSixtyPixelsOutside) {
  for (double w : {200.0, 320.0}) {
    const double h = 240;
    // Where 0.15 W + 3.5 t reaches W + 120 the boat is 60 px past the right edge and comes back
    // 60 px before the left one.
    const double wrapAt = (w + 120 - 0.15 * w) / 3.5;
    EXPECT_NEAR(boatPlace(w, h, wrapAt - 0.01).x, w + 60, 0.05);
    EXPECT_NEAR(boatPlace(w, h, wrapAt + 0.01).x, -60, 0.05);
    EXPECT_NEAR(boatPlace(w, h, 0).x, 0.15 * w - 60, 1e-9);
    EXPECT_DOUBLE_EQ(boatPlace(w, h, 0).s, 0.035 * std::min(w, h));
  }
}

TEST(WallpaperSceneTest, BirdsWrapTwentyPixelsOutside) {
  const double w = 120, h = 300;
  std::vector<double> previous;
  std::vector<int> wraps(5, 0);
  for (int step = 0; step <= 12000; ++step) {
    const auto birds = birdPlaces(w, h, step * 0.01);
    ASSERT_EQ(birds.size(), 5u);
    for (std::size_t n = 0; n < birds.size(); ++n) {
      EXPECT_GE(birds[n].x, -20);
      EXPECT_LT(birds[n].x, w + 20);
      if (!previous.empty() && birds[n].x < previous[n]) {
        EXPECT_GT(previous[n], w + 19.8);
        EXPECT_LT(birds[n].x, -19.8);
        ++wraps[n];
      }
    }
    previous.clear();
    for (const auto& bird : birds) previous.push_back(bird.x);
  }
  for (int count : wraps) EXPECT_GE(count, 1);
}

TEST(WallpaperSceneTest, RidgesRiseFromTheHorizonAndNearOnesAreTaller) {
  const double w = 900, h = 500, f = 0.74 * h;
  double previousPeak = 0;
  for (int layer = 0; layer < 4; ++layer) {
    const auto groups = ridgeGroups(layer, w, h);
    ASSERT_FALSE(groups.empty()) << layer;
    double peak = 0;
    for (const auto& points : groups) {
      EXPECT_DOUBLE_EQ(points.front().y, f);
      EXPECT_DOUBLE_EQ(points.back().y, f);
      for (const auto& p : points) peak = std::max(peak, f - p.y);
    }
    EXPECT_LE(peak, h * (0.06 + 0.09 * layer / 3.0));
    EXPECT_GT(peak, previousPeak) << layer;
    previousPeak = peak;
    EXPECT_EQ(groups.size(), ridgeGroups(layer, w, h).size());  // fixed seeds
  }
}

// ---- Small painters

TEST(PainterRepaintTest, RepaintsOnlyWhenItsInputDiffers) {
  const WallpaperScene suong = *wallpaperScene(ChatWallpaper::suong);
  EXPECT_FALSE(WallpaperScenePainter(suong, 0.1).shouldRepaint(WallpaperScenePainter(suong, 0.9)));
  EXPECT_TRUE(WallpaperScenePainter(suong, 0.1).shouldRepaint(WallpaperScenePainter(*wallpaperScene(ChatWallpaper::sen), 0.1)));
  EXPECT_FALSE(SeoStatusIconPainter(SeoLevel::good).shouldRepaint(SeoStatusIconPainter(SeoLevel::good)));
  EXPECT_TRUE(SeoStatusIconPainter(SeoLevel::bad).shouldRepaint(SeoStatusIconPainter(SeoLevel::good)));
  EXPECT_FALSE(SlashOverlayPainter().shouldRepaint(SlashOverlayPainter(status::alert)));
  EXPECT_TRUE(SlashOverlayPainter(status::loss).shouldRepaint(SlashOverlayPainter(status::alert)));
  const AppPalette& light = AppPalette::light();
  EXPECT_TRUE(DashedBorderPainter(DashedBorderStyle::fileBox(light, true))
                  .shouldRepaint(DashedBorderPainter(DashedBorderStyle::fileBox(light, false))));
  EXPECT_FALSE(DashedBorderPainter(DashedBorderStyle::uploadZone(light))
                   .shouldRepaint(DashedBorderPainter(DashedBorderStyle::uploadZone(light))));
  const PaintRect a{10, 10, 50, 40};
  EXPECT_FALSE(CaptureRegionPainter(a, light.accent).shouldRepaint(CaptureRegionPainter(a, light.accent)));
  EXPECT_TRUE(CaptureRegionPainter(PaintRect{10, 11, 50, 40}, light.accent)
                  .shouldRepaint(CaptureRegionPainter(a, light.accent)));
  EXPECT_TRUE(CaptureRegionPainter(std::nullopt, light.accent).shouldRepaint(CaptureRegionPainter(a, light.accent)));
  EXPECT_FALSE(DriveMarkPainter().shouldRepaint(DriveMarkPainter()));
}

void expectColour(const Rgba& p, const AppColor& c, const std::string& where) {
  EXPECT_NEAR(p.r, c.r * 255, 2) << where;
  EXPECT_NEAR(p.g, c.g * 255, 2) << where;
  EXPECT_NEAR(p.b, c.b * 255, 2) << where;
  EXPECT_EQ(p.a, 255) << where;
}

TEST(DriveMarkTest, ThreeColoursInTheirPlaces) {
  const int size = 100;
  auto surface = canvas(size, size);
  DriveMarkPainter().paint(Cairo::Context::create(surface), size, size);
  expectColour(pixelAt(surface, 22, 72), AppColor::fromHex("#0F9D58"), "green");
  expectColour(pixelAt(surface, 78, 72), AppColor::fromHex("#F4B400"), "yellow");
  expectColour(pixelAt(surface, 50, 93), AppColor::fromHex("#4285F4"), "blue");
  EXPECT_EQ(pixelAt(surface, 50, 2).a, 0);
}

TEST(SeoStatusIconTest, StrokesInTheLevelsColour) {
  struct Case {
    SeoLevel level;
    AppColor colour;
    double x, y;  // a point on the stroke, in fractions of the side
  };
  const std::vector<Case> cases{{SeoLevel::good, AppColor::fromHex("#16A34A"), 0.44, 0.655},
                                {SeoLevel::warning, AppColor::fromHex("#D97706"), 0.5, 0.74},
                                {SeoLevel::bad, AppColor::fromHex("#DC2626"), 0.5, 0.5}};
  const int w = 60;
  for (const Case& c : cases) {
    EXPECT_EQ(SeoStatusIconPainter::colourOf(c.level), c.colour);
    auto surface = canvas(w, w);
    SeoStatusIconPainter(c.level).paint(Cairo::Context::create(surface), w, w);
    expectColour(pixelAt(surface, static_cast<int>(c.x * w), static_cast<int>(c.y * w)), c.colour, "stroke");
    // The light fill: the colour at 16 %.
    const Rgba fill = pixelAt(surface, w / 2, static_cast<int>(0.86 * w));
    EXPECT_NEAR(fill.a, 0.16 * 255, 2);
  }
}

TEST(SlashOverlayTest, WhiteSlashInsideAGapOfTheButtonsColour) {
  // A flat canvas makes the slash nearly level: at x = 200 its centre is at y = 5.01, the white
  // line covers 4 to 6 and the wide one 2.5 to 7.5.
  const int w = 400, h = 10;
  auto surface = canvas(w, h);
  const AppColor red = AppColor::fromHex("#E5484D");
  SlashOverlayPainter(red).paint(Cairo::Context::create(surface), w, h);
  expectColour(pixelAt(surface, 200, 5), status::white, "centre");
  expectColour(pixelAt(surface, 200, 3), red, "gap");
  EXPECT_EQ(pixelAt(surface, 200, 0).a, 0);
}

TEST(DashedBorderTest, StretchesFromZeroCutAtTheContoursEnd) {
  using Stretches = std::vector<std::pair<double, double>>;
  const std::vector<std::tuple<double, double, double, Stretches>> cases{
      {4, 6, 6, {{0, 4}}},  // a contour shorter than one dash: one partial dash
      {6, 6, 6, {{0, 6}}},
      {30, 6, 6, {{0, 6}, {12, 18}, {24, 30}}},
      {28, 5, 4, {{0, 5}, {9, 14}, {18, 23}, {27, 28}}},
      {27, 5, 4, {{0, 5}, {9, 14}, {18, 23}}},
      {0, 5, 5, {}},
  };
  for (const auto& [length, dash, gap, expected] : cases) {
    EXPECT_EQ(dashStretches(length, dash, gap), expected) << length << " " << dash << " " << gap;
  }
}

TEST(DashedBorderTest, VariantsAndDashesAlongTheEdge) {
  const AppPalette& light = AppPalette::light();
  const std::vector<std::pair<DashedBorderStyle, DashedBorderStyle>> variants{
      {DashedBorderStyle::dropOverlay(light), {light.accent.withOpacity(0.55), 1.5, 10, 6, 6}},
      {DashedBorderStyle::uploadZone(light), {light.border, 1.2, 12, 5, 4}},
      {DashedBorderStyle::fileBox(light, false), {light.border, 1.3, 10, 5, 5}},
      {DashedBorderStyle::fileBox(light, true), {AppColor::fromHex("#16A34A"), 1.3, 10, 5, 5}},
  };
  for (const auto& [style, expected] : variants) EXPECT_EQ(style, expected);

  auto surface = canvas(200, 60);
  DashedBorderPainter({status::black, 2, 10, 6, 6}).paint(Cairo::Context::create(surface), 200, 60);
  // Along the top edge, between the corners: dashes and gaps of about 6 px.
  int runs = 0;
  bool inDash = false;
  for (int x = 12; x < 188; ++x) {
    const bool painted = pixelAt(surface, x, 0).a > 100;
    if (painted && !inDash) ++runs;
    inDash = painted;
  }
  EXPECT_GE(runs, 13);
  EXPECT_LE(runs, 16);

  // A box far smaller than one dash: its one contour is one partial dash, drawn all round.
  auto tiny = canvas(4, 4);
  DashedBorderPainter({status::black, 1.2, 10, 50, 6}).paint(Cairo::Context::create(tiny), 2, 2);
  EXPECT_GT(pixelAt(tiny, 0, 1).a, 0);
  EXPECT_GT(pixelAt(tiny, 1, 0).a, 0);
}

TEST(CaptureRegionTest, LabelBoxSitsAboveTheSelectionHeldWithinTheCanvas) {
  const std::vector<std::tuple<PaintRect, double, PaintRect>> cases{
      {{40, 100, 200, 80}, 500, {40, 82, 60, 16}},
      {{40, 5, 200, 80}, 500, {40, 0, 60, 16}},    // at the top: y = 0 instead of above
      {{0, 18, 20, 20}, 500, {0, 0, 60, 16}},
      {{10, 900, 20, 20}, 500, {10, 500, 60, 16}},  // below the canvas: held at its height
  };
  for (const auto& [selection, height, expected] : cases) {
    EXPECT_EQ(captureLabelBox(selection, 50, height), expected) << selection.y;
  }
  EXPECT_EQ(captureSizeText({0, 0, 10.4, 20.6}), "10 × 21");
  EXPECT_EQ(captureSizeText({0, 0, 1280, 720}), "1280 × 720");
}

TEST(CaptureRegionTest, DimsAroundTheSelectionAndLabelsItAtTheTop) {
  test::initGtk();
  loadAppFonts(QV_TEST_ASSETS_DIR);
  const AppColor accent = AppPalette::light().accent;
  auto empty = canvas(100, 80);
  CaptureRegionPainter(std::nullopt, accent).paint(Cairo::Context::create(empty), 100, 80);
  EXPECT_TRUE(allTransparent(empty));

  auto surface = canvas(300, 200);
  CaptureRegionPainter(PaintRect{60, 4, 120, 100}, accent).paint(Cairo::Context::create(surface), 300, 200);
  EXPECT_NEAR(pixelAt(surface, 20, 150).a, 0.45 * 255, 1);  // outside: black at 45 %
  EXPECT_EQ(pixelAt(surface, 120, 80).a, 0);                 // inside: untouched
  expectColour(pixelAt(surface, 120, 104), accent, "stroke");
  // The label's box is held at y = 0, in the accent colour, at the selection's left edge.
  expectColour(pixelAt(surface, 61, 8), accent, "label");
  expectColour(pixelAt(surface, 63, 13), accent, "label bottom");
}

}  // namespace
}  // namespace qv::ui
