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

// One palette of the landscape.
struct WallpaperScene {
  std::array<AppColor, 3> skyColors;    // top to horizon
  std::array<AppColor, 4> ridgeColors;  // far to near
  std::array<AppColor, 2> waterColors;  // horizon to bottom
  AppColor glowColor;                   // halo of the sun or moon
  bool isNight = false;                 // stars, moon, moon path, no birds
  double sunX = 0.5;                    // centre of the sun or moon, fractions of width and height
  double sunY = 0.3;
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

// A point of a ridge outline; the groups of one layer, each a closed list of points.
struct ScenePoint {
  double x, y;
};
std::vector<std::vector<ScenePoint>> ridgeGroups(int layer, double w, double h);

// The layers a paint draws, in order.
enum class SceneLayer { sky, stars, sunHalo, sunDisc, crescent, water, ridge, mist, glints, moonPath, boat, birds };

// How the mist's blur is made: from a blurred oval kept per size and band (what screens use), or
// blurred anew on every paint (the reference of the benchmark).
enum class MistBlur { cached, everyPaint };

class WallpaperScenePainter {
 public:
  // animation: the loop's value 0 .. 1, or none for a still scene (no boat, no birds, T = 0).
  WallpaperScenePainter(WallpaperScene scene, std::optional<double> animation, MistBlur blur = MistBlur::cached);

  const WallpaperScene& scene() const { return scene_; }
  std::optional<double> animation() const { return animation_; }
  // Seconds within the loop: the animation's value x 120, or 0.
  double time() const { return animation_ ? *animation_ * kSceneLoopSeconds : 0; }

  // The layers paint() draws for a canvas of w x h; none when either side is 0 or less.
  std::vector<SceneLayer> layers(double w, double h) const;
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const;
  // A different scene repaints; a new animation value repaints through the ticking area instead.
  bool shouldRepaint(const WallpaperScenePainter& old) const { return !(scene_ == old.scene_); }

  // Drops the kept blurred mist (tests and the benchmark start cold with it).
  static void clearMistCache();
  static std::size_t mistCacheSize();

 private:
  void paintMist(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, int band, double y, double bandHeight,
                 double opacity) const;

  WallpaperScene scene_;
  std::optional<double> animation_;
  MistBlur blur_;
};

// Blurs an A8 or ARGB32 image surface in place with three box passes each way, close to a normal
// blur of sigma (what cairo lacks).
void blurSurface(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma);

}  // namespace qv::ui
