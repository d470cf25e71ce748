// The painted landscape behind the chat pane and the sign-in and lock screens: sky, stars, sun or
// moon, water, four ridges with their reflections, mist, glints, the moon path, a boat and birds.
// Every shape comes from generators with fixed seeds, so each frame shows the same picture; only
// the time T (seconds within a 120 s loop) moves things.
#pragma once

#include <cairomm/context.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// A small deterministic generator (splitmix64): the same seed gives the same numbers on every
// run and every machine.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double nextDouble();
  // Uniform in 0 .. bound - 1; bound must be at least 1.
  int nextInt(int bound);

 private:
  std::uint64_t next();
  std::uint64_t state_;
};

// A rectangle of whole canvas pixels.
struct SceneRect {
  int x, y, width, height;
  bool operator==(const SceneRect&) const = default;
};

// One palette of the landscape.
struct WallpaperScene {
  std::array<AppColor, 3> skyColors;    // top to horizon
  std::array<AppColor, 4> ridgeColors;  // far to near
  std::array<AppColor, 2> waterColors;  // horizon to bottom
  AppColor glowColor;                   // halo of the sun or moon
  bool isNight = false;                 // stars, moon, moon path, no birds
  double sunX = 0.5;                    // centre of the sun or moon, fractions of width and height
  double sunY = 0.3;
  // Where texts and cards stand on the scene: no bird flies over them, and the sun or moon moves
  // clear of them (or is left out when the sky has no room for it).
  std::vector<SceneRect> keepClear;
  bool operator==(const WallpaperScene&) const = default;
};

// The length of one animation loop, in seconds.
inline constexpr double kSceneLoopSeconds = 120;
// The mist's blur (a normal blur of this sigma, in px).
inline constexpr double kMistBlurSigma = 26;

// The non-negative remainder of a by m (m > 0).
double positiveModulo(double a, double m);

// ---- Positions of the moving parts at time t (seconds), for a canvas of w x h.
struct BoatPlace {
  double x, y, s;  // centre of the waterline and the boat's unit size
};
BoatPlace boatPlace(double w, double h, double t);

struct BirdPlace {
  double x, y;     // the body (where the wings meet)
  double span;     // half the wing span
  double tipY;     // height of the wing tips
};
std::vector<BirdPlace> birdPlaces(double w, double h, double t);

struct StarPlace {
  double x, y, radius, opacity;
};
std::vector<StarPlace> starPlaces(double w, double h, double t);

struct GlintPlace {
  double x0, y, length, opacity;  // a stroke from (x0, y) to (x0 + length, y)
};
std::vector<GlintPlace> glintPlaces(double w, double h, double t);

struct MistOval {
  double cx, cy, opacity;
};
// The four ovals of mist band 0 (behind the near ridges) or 1 (over them).
std::vector<MistOval> mistOvals(int band, double w, double h, double t, bool night);

// A point of a ridge outline; the groups of one layer, each a closed list of points.
struct ScenePoint {
  double x, y;
};
std::vector<std::vector<ScenePoint>> ridgeGroups(int layer, double w, double h);

// The layers a paint draws, in order.
enum class SceneLayer { sky, stars, sunHalo, sunDisc, crescent, water, ridge, mist, glints, moonPath, boat, birds };
// Whether a layer changes with the time; the others look the same on every frame of a size.
bool sceneLayerMoves(SceneLayer layer);

// One moving part (a star, the halo, a mist oval, a glint, a stroke of the moon path, the boat,
// a bird) as a frame draws it: where, and how it looks there to what a frame can show (a mist
// oval's whole device pixels, cairo's 1/256 px of a coordinate, one level in 255 of an opacity).
// A part whose look is the same at two times draws within one level of a channel at both.
struct ScenePart {
  SceneLayer layer;
  SceneRect bounds;
  std::array<std::int64_t, 3> look{};
  bool operator==(const ScenePart&) const = default;
};

class WallpaperSceneStill;

// How the mist's blur is made: from a blurred oval kept per size and band, a missing one asked for
// in the background and its band left out meanwhile (what screens use); from the kept ovals only,
// asking for none (a size that is still changing); or blurred anew on every paint (the reference
// of the benchmark).
enum class MistBlur { cached, keptOnly, everyPaint };

class WallpaperScenePainter {
 public:
  // animation: the loop's value 0 .. 1, or none for a still scene (no boat, no birds, T = 0).
  WallpaperScenePainter(WallpaperScene scene, std::optional<double> animation, MistBlur blur = MistBlur::cached);

  const WallpaperScene& scene() const { return scene_; }
  std::optional<double> animation() const { return animation_; }
  MistBlur blur() const { return blur_; }
  // Seconds within the loop: the animation's value x 120, or 0.
  double time() const { return animation_ ? *animation_ * kSceneLoopSeconds : 0; }

  // Whether what paint() draws is opaque everywhere: the sky and the water cover the canvas
  // between them, so it is when their colours are.
  bool opaque() const;
  // The layers paint() draws for a canvas of w x h; none when either side is 0 or less.
  std::vector<SceneLayer> layers(double w, double h) const;
  // Paints every layer; moving parts wholly outside the clip are left out.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const;
  // The same picture, its still layers copied from still, where they are painted once per size.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, int w, int h, WallpaperSceneStill& still) const;
  // The moving parts at this painter's time for a canvas of w x h shown at scale device pixels
  // a pixel, always in the same order for one scene, size and animation (outside the canvas
  // included). From one time to another, repainting the bounds of the parts whose look changed,
  // at both times, shows the later frame.
  std::vector<ScenePart> movingParts(double w, double h, double scale = 1) const;
  // Where the moving layers draw at this painter's time: the bounds of every moving part.
  std::vector<SceneRect> movingArea(double w, double h) const;
  // The centre of the sun or moon on a canvas of w x h, clear of the scene's kept-clear areas:
  // moved beside (or else above) an area its disc would meet; none when no such place keeps it whole.
  std::optional<ScenePoint> sunCentre(double w, double h) const;
  // A different scene repaints; a new animation value repaints through the ticking area instead.
  bool shouldRepaint(const WallpaperScenePainter& old) const { return !(scene_ == old.scene_); }

  // Drops the kept blurred mist (tests and the benchmark start cold with it).
  static void clearMistCache();
  static std::size_t mistCacheSize();
  // How many blurred ovals were made since the start (a mask read from disk is not made).
  static int mistBlurs();
  // Whether mist asked for by a paint is still being read or blurred.
  static bool mistPending();

 private:
  struct Step {
    SceneLayer layer;
    int index;  // among the layers of its kind: ridge 0 .. 3, mist band 0 .. 1
  };
  class Clip;
  std::vector<Step> steps(double w, double h) const;
  void paintStep(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, Step step, const Clip& clip) const;
  void paintMist(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, int band, const Clip& clip) const;

  friend class WallpaperSceneStill;

  WallpaperScene scene_;
  std::optional<double> animation_;
  MistBlur blur_;
};

// The still layers of a scene, each run of them between two moving layers painted once into a
// surface like the target and kept while the size, the scene and the kind of target stay.
class WallpaperSceneStill {
 public:
  // The runs, in paint order, for painter at w x h drawing on target.
  const std::vector<Cairo::RefPtr<Cairo::Surface>>& runs(const WallpaperScenePainter& painter,
                                                         const Cairo::RefPtr<Cairo::Surface>& target, int w, int h);
  // How many times runs were painted (a new size, scene or target kind).
  int paints() const { return paints_; }

 private:
  struct Key {
    int w = 0, h = 0;
    WallpaperScene scene;
    int targetType = -1;
    bool operator==(const Key&) const = default;
  };
  Key key_;
  std::vector<Cairo::RefPtr<Cairo::Surface>> runs_;
  int paints_ = 0;
};

// Blurs an A8 or ARGB32 image surface in place with three box passes each way, close to a normal
// blur of sigma (what cairo lacks).
void blurSurface(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma);

}  // namespace qv::ui
