/*
 * Paints the wallpaper landscape, still or animated. The place of each moving shape is computed
 * from the canvas size, the time and a fixed seed, so a frame needs nothing from the one before.
 * paintStep draws from these places and movingParts reports them, so the two agree only while they
 * share the same place and bounds functions. steps() sets the back-to-front order, and
 * WallpaperSceneStill keeps the layers that do not move as surfaces, laid between the moving ones.
 * Mist is the exception: its blurred masks come from a shared store, and a band may be skipped
 * until its mask is there.
 */
#include "app/ui_kit/ui_kit_painter_scene.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_mist_cache.h"

namespace qv::ui {
namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;

// The horizon, as a fraction of the height.
constexpr double kHorizon = 0.74;

const AppColor kMoonlight = scene::moonlight;
const AppColor kNightMist = scene::nightMist;
const AppColor kNightGlint = scene::nightGlint;
const AppColor kDayHull = scene::dayHull;
const AppColor kNightHull = scene::nightHull;
const AppColor kDaySail = scene::daySail;
const AppColor kNightSail = scene::nightSail;
const AppColor kBird = scene::bird;

// The opacity replaces the colour's own alpha; it is not multiplied with it.
void setColour(const Cr& cr, const AppColor& colour, double opacity) {
  cr->set_source_rgba(colour.r, colour.g, colour.b, opacity);
}

// Cairo draws cubic curves only; a quadratic one is the cubic with controls 2/3 of the way.
void quadTo(const Cr& cr, double& px, double& py, double cx, double cy, double x, double y) {
  cr->curve_to(px + 2.0 / 3.0 * (cx - px), py + 2.0 / 3.0 * (cy - py), x + 2.0 / 3.0 * (cx - x),
               y + 2.0 / 3.0 * (cy - y), x, y);
  // The caller's point moves to the end of the curve, so calls can be chained; it must match the
  // context's current point when a curve starts.
  px = x;
  py = y;
}

void verticalGradient(const Cr& cr, double y0, double y1, const AppColor* colours, int count) {
  auto gradient = Cairo::LinearGradient::create(0, y0, 0, y1);
  for (int i = 0; i < count; ++i) {
    const AppColor& c = colours[i];
    // Stops are spread evenly: three colours sit at 0, 0.5 and 1. A single colour is put at 0, as
    // count - 1 would divide by zero.
    gradient->add_color_stop_rgba(count == 1 ? 0 : static_cast<double>(i) / (count - 1), c.r, c.g, c.b, c.a);
  }
  cr->set_source(gradient);
}

void ridgePath(const Cr& cr, const std::vector<std::vector<ScenePoint>>& groups) {
  for (const auto& points : groups) {
    if (points.size() < 2) continue;
    double px = points.front().x, py = points.front().y;
    cr->move_to(px, py);
    // The inner points are control points and the curve passes through the midpoints between them,
    // which keeps it smooth. For A, B, C, D it runs from A towards B to the middle of B and C,
    // then towards C to the middle of C and D, then straight to D. Peaks therefore come out a
    // little lower than their points.
    for (std::size_t p = 1; p + 1 < points.size(); ++p) {
      const ScenePoint& a = points[p];
      const ScenePoint& b = points[p + 1];
      quadTo(cr, px, py, a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    cr->line_to(points.back().x, points.back().y);
    cr->close_path();
  }
}

// The box widths of three passes that together come close to a normal blur of sigma.
std::array<int, 3> boxesForSigma(double sigma) {
  constexpr int n = 3;
  // For sigma 2 the ideal width is about 4.12, so the widths are 3 and 5; mIdeal is 1.5, rounded
  // to 2, which gives 3, 3, 5.
  const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int lower = static_cast<int>(std::floor(ideal));
  // Widths must be odd to have a middle pixel; an even box would shift the image.
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
  const int m = static_cast<int>(std::lround(mIdeal));
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) sizes[static_cast<std::size_t>(i)] = i < m ? lower : upper;
  return sizes;
}

// One moving average of width 2r + 1 along a line of count values spaced step apart; outside the
// line counts as empty.
void boxLine(const float* in, float* out, int count, int step, int r) {
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  float sum = 0;
  // The window of the first value reaches r to the right and has nothing on the left. After that
  // one value enters and one leaves per step, so the cost does not grow with r.
  for (int i = 0; i <= r && i < count; ++i) sum += in[i * step];
  for (int i = 0; i < count; ++i) {
    // in and out must be different buffers: values are read from in again when they leave the
    // window. With r = 1, the values 0, 3, 0 become 1, 1, 1.
    out[i * step] = sum * scale;
    const int add = i + r + 1;
    const int drop = i - r;
    if (add < count) sum += in[add * step];
    if (drop >= 0) sum -= in[drop * step];
  }
}

// boxLine down every column of a width x height image at once, row by row (each column adds and
// drops the same values in the same order, so the result is the same, read in memory order).
void boxColumns(const float* in, float* out, int width, int height, int r) {
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  // One running sum per column, all moved down together.
  std::vector<float> sum(static_cast<std::size_t>(width), 0.0f);
  auto row = [&](const float* image, int y) { return image + static_cast<std::size_t>(y) * width; };
  for (int y = 0; y <= r && y < height; ++y) {
    const float* line = row(in, y);
    for (int x = 0; x < width; ++x) sum[x] += line[x];
  }
  for (int y = 0; y < height; ++y) {
    float* target = out + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) target[x] = sum[x] * scale;
    const int add = y + r + 1, drop = y - r;
    if (add < height) {
      const float* line = row(in, add);
      for (int x = 0; x < width; ++x) sum[x] += line[x];
    }
    if (drop >= 0) {
      const float* line = row(in, drop);
      for (int x = 0; x < width; ++x) sum[x] -= line[x];
    }
  }
}

// Where a mist sprite is painted: whole device pixels (the blur hides the difference, and an
// unfiltered mask is far cheaper).
void mistSpriteOrigin(const Cr& cr, double w, double b, double margin, const MistOval& oval, double& x, double& y) {
  // The mask has the blur's margin around the oval, so its corner lies that much further out than
  // the oval's box.
  x = oval.cx - 0.7 * w / 2 - margin;
  y = oval.cy - b / 2 - margin;
  // Rounding has to happen in device space, where the pixels are; the result is turned back
  // because the mask is placed in user units.
  cr->user_to_device(x, y);
  x = std::round(x);
  y = std::round(y);
  cr->device_to_user(x, y);
}

double haloRadius(double w, double h, double t, bool night) {
  const double k = std::min(w, h) * (night ? 0.035 : 0.05);
  // Seven disc radii, swelling and shrinking by 5 percent. The factors 0.035 and 0.05 also stand
  // in haloBase, sunCentre and paintStep and must stay equal in all four.
  return 7 * k * (1 + 0.05 * std::sin(0.6 * t));
}

struct MoonStroke {
  double x0, x1, y, opacity;
};

std::vector<MoonStroke> moonPath(double h, double t, double cx) {
  const double f = kHorizon * h;
  std::vector<MoonStroke> strokes;
  for (int n = 0; n < 14; ++n) {
    // Lower strokes are wider and fainter: the middle half-width grows from 6 to 45 while the
    // opacity falls from 0.25 to 0.094.
    const double half = 3 * n + 6 + 4 * std::sin(1.3 * t + n);
    strokes.push_back({cx - half, cx + half, f + 8 + n * (h - f) / 15, 0.25 - 0.012 * n});
  }
  return strokes;
}

// The halo's radius without its breathing, and its opacity at the centre.
double haloBase(double w, double h, bool night) { return 7 * std::min(w, h) * (night ? 0.035 : 0.05); }
double haloPeak(bool night) { return night ? 0.22 : 0.55; }

// Whole pixels around a shape, one more for antialiasing and device rounding.
SceneRect boundsOf(double x0, double y0, double x1, double y1) {
  // A shape from 2.3 to 5.1 gets left 1 and right 7, so a width of 6.
  const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
  return {left, top, static_cast<int>(std::ceil(x1)) + 1 - left, static_cast<int>(std::ceil(y1)) + 1 - top};
}

// Half the widest stroke of the water's lines, with its rounded caps.
constexpr double kStrokeHalf = 0.55 + 0.1;

SceneRect starBounds(const StarPlace& star) {
  return boundsOf(star.x - star.radius, star.y - star.radius, star.x + star.radius, star.y + star.radius);
}

SceneRect haloBounds(double cx, double cy, double radius) {
  return boundsOf(cx - radius, cy - radius, cx + radius, cy + radius);
}

SceneRect glintBounds(const GlintPlace& glint) {
  return boundsOf(glint.x0 - kStrokeHalf, glint.y - kStrokeHalf, glint.x0 + glint.length + kStrokeHalf,
                  glint.y + kStrokeHalf);
}

SceneRect moonStrokeBounds(const MoonStroke& line) {
  return boundsOf(line.x0 - kStrokeHalf, line.y - kStrokeHalf, line.x1 + kStrokeHalf, line.y + kStrokeHalf);
}

SceneRect boatBounds(const BoatPlace& boat) {
  // These are the extremes of the hull and sail drawn in paintStep; a change to that drawing must
  // be made here too.
  return boundsOf(boat.x - 1.1 * boat.s, boat.y - 1.6 * boat.s, boat.x + 1.1 * boat.s, boat.y + 0.3 * boat.s);
}

SceneRect birdBounds(const BirdPlace& bird) {
  // Half the birds' line width of 1.3, and a little more.
  const double half = 0.65 + 0.1;
  // The wing tips swing above and below the body, and the curves' control points lie 0.4 spans
  // above it, so both can set the top edge.
  return boundsOf(bird.x - bird.span - half, std::min(bird.tipY, bird.y - 0.4 * bird.span) - half,
                  bird.x + bird.span + half, std::max(bird.tipY, bird.y) + half);
}

// Whether r comes within gap px of one of the areas.
bool meetsAny(const SceneRect& r, const std::vector<SceneRect>& areas, int gap) {
  return std::any_of(areas.begin(), areas.end(), [&](const SceneRect& a) {
    // The comparisons are strict, so a rectangle exactly gap away does not meet: with gap 8, one
    // ending at 92 is clear of an area starting at 100. Without areas the answer is false.
    return r.x < a.x + a.width + gap && a.x - gap < r.x + r.width && r.y < a.y + a.height + gap && a.y - gap < r.y + r.height;
  });
}

// A bird this close to a text stands out against it.
constexpr int kBirdGap = 8;
// A bird kept clear is still a part, in its place in the list, with nothing to draw.
constexpr ScenePart kHiddenBird{SceneLayer::birds, {0, 0, 0, 0}, {-1, -1, -1}};

// A mist oval's mask as painted: its corner on whole device pixels at scale, and its size.
struct MistPlace {
  double x, y, width, height;
};

MistPlace mistPlace(double w, double h, int band, const MistOval& oval, double scale) {
  // The band heights are the same as in mistOvals and paintMist; a difference would put the
  // reported area beside the painted mist.
  const double b = band == 0 ? 0.07 * h : 0.05 * h;
  const double margin = mistMargin();
  return {std::round((oval.cx - 0.7 * w / 2 - margin) * scale) / scale,
          std::round((oval.cy - b / 2 - margin) * scale) / scale, std::ceil(0.7 * w + 2 * margin),
          std::ceil(b + 2 * margin)};
}

SceneRect mistBounds(const MistPlace& place) {
  return boundsOf(place.x, place.y, place.x + place.width, place.y + place.height);
}

// What a frame shows of a coordinate: cairo's fixed point, 1/256 of a device pixel.
std::int64_t fixedPoint(double v, double scale) { return std::llround(v * scale * 256); }
// What a frame shows of an opacity: one level in 255.
std::int64_t shade(double opacity) { return std::llround(opacity * 255); }

}  // namespace

// What a paint's clip lets through: its rectangles, or everything when cairo cannot list them.
class WallpaperScenePainter::Clip {
 public:
  // Lets everything through.
  Clip() = default;
  explicit Clip(const Cr& cr) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr->cobj());
    if (list->status == CAIRO_STATUS_SUCCESS) {
      std::vector<cairo_rectangle_int_t> rects;
      rects.reserve(static_cast<std::size_t>(list->num_rectangles));
      for (int i = 0; i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        // Rounded outwards, so a pixel that is partly inside the clip counts as inside.
        const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
        rects.push_back({x0, y0, static_cast<int>(std::ceil(r.x + r.width)) - x0,
                         static_cast<int>(std::ceil(r.y + r.height)) - y0});
      }
      // Made at once: a union rectangle by rectangle costs the square of their number.
      region_ = cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
    }
    // The list has to be released whether or not it could be filled.
    cairo_rectangle_list_destroy(list);
  }
  ~Clip() {
    if (region_) cairo_region_destroy(region_);
  }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  bool hits(const SceneRect& r) const {
    // No region means the clip is unknown or unlimited, and then everything is painted. A clip
    // that is empty still has a region, one that nothing hits.
    if (!region_) return true;
    const cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
    // A partial overlap counts as a hit; the shape is then drawn whole and cairo cuts it.
    return cairo_region_contains_rectangle(region_, &rect) != CAIRO_REGION_OVERLAP_OUT;
  }

 private:
  cairo_region_t* region_ = nullptr;
};

std::uint64_t SeededRandom::next() {
  // The output depends on nothing but the state, and unsigned arithmetic wraps, so a seed gives
  // the same sequence everywhere. A changed constant here would move every star, bird, glint and
  // ridge.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits, as many as a double holds exactly, scaled to 0 up to but never reaching 1.
double SeededRandom::nextDouble() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int SeededRandom::nextInt(int bound) {
  // Returns without drawing a number, so the sequence does not advance in this case.
  if (bound <= 1) return 0;
  return static_cast<int>(next() % static_cast<std::uint64_t>(bound));
}

double positiveModulo(double a, double m) {
  double r = std::fmod(a, m);
  // fmod keeps the sign of a: -20 with m = 100 gives -20, turned into 80 here. m must be above
  // zero.
  if (r < 0) r += m;
  return r;
}

BoatPlace boatPlace(double w, double h, double t) {
  const double f = kHorizon * h;
  // The boat wraps 60 px outside either edge, so the jump back is not seen. At w = 1000 it starts
  // at x = 90 and needs 320 units of t for a full round.
  return {positiveModulo(0.15 * w + 3.5 * t, w + 120) - 60, f + 0.38 * (h - f) + 1.5 * std::sin(1.4 * t),
          0.035 * std::min(w, h)};
}

std::vector<BirdPlace> birdPlaces(double w, double h, double t) {
  SeededRandom random(9);
  std::vector<BirdPlace> birds;
  for (int n = 0; n < 5; ++n) {
    // Drawn into names one after the other, which fixes the order; as arguments of one call their
    // order would be unspecified in C++ and the scene could differ between builds.
    const double r1 = random.nextDouble(), r2 = random.nextDouble(), r3 = random.nextDouble(),
                 r4 = random.nextDouble();
    BirdPlace bird{};
    bird.x = positiveModulo(r1 * w + t * (8 + 6 * r2), w + 40) - 20;
    bird.y = (0.12 + 0.2 * r3) * h + 6 * std::sin(0.8 * t + n);
    bird.span = 5 + 4 * r4;
    // The tips beat up to 0.35 spans above and below the body, each bird at its own phase through
    // n.
    bird.tipY = bird.y - std::sin(6 * t + 2 * n) * bird.span * 0.35;
    birds.push_back(bird);
  }
  return birds;
}

std::vector<StarPlace> starPlaces(double w, double h, double t) {
  const double f = kHorizon * h;
  SeededRandom random(5);
  std::vector<StarPlace> stars;
  stars.reserve(110);
  for (int i = 0; i < 110; ++i) {
    const double r1 = random.nextDouble(), r2 = random.nextDouble(), r3 = random.nextDouble(),
                 r4 = random.nextDouble(), r5 = random.nextDouble();
    // Between 0 and 1, with a pace and phase per star; the opacity below then stays between 0.24
    // and 0.8.
    const double twinkle = 0.5 + 0.5 * std::sin(t * (0.5 + 1.5 * r4) + 2 * M_PI * r3);
    stars.push_back({r1 * w, r2 * 0.85 * f, r5 * 1.1 + 0.5, 0.8 * (0.3 + 0.7 * twinkle)});
  }
  return stars;
}

std::vector<GlintPlace> glintPlaces(double w, double h, double t) {
  const double f = kHorizon * h;
  SeededRandom random(3);
  std::vector<GlintPlace> glints;
  glints.reserve(46);
  for (int n = 0; n < 46; ++n) {
    const double r1 = random.nextDouble(), r2 = random.nextDouble(), r3 = random.nextDouble();
    // r1 acts as nearness: a larger one makes the glint lower, faster, brighter and possibly
    // longer. Lengths lie between 10 and 80.
    const double length = r2 * 50 * (r1 + 0.4) + 10;
    // The range runs from -length to w, so a glint wraps while it is wholly outside the canvas.
    glints.push_back({positiveModulo(r3 * w + t * (r1 * 6 + 3), w + length) - length, f + 6 + r1 * (h - f - 6), length,
                      (0.18 + 0.25 * r1) * (0.6 + 0.4 * std::sin(t + n))});
  }
  return glints;
}

std::vector<MistOval> mistOvals(int band, double w, double h, double t, bool night) {
  const double f = kHorizon * h;
  const double y = band == 0 ? f - 0.06 * h : f + 0.01 * h;
  const double b = band == 0 ? 0.07 * h : 0.05 * h;
  // Night mist has a quarter of the day's opacity.
  const double opacity = (band == 0 ? 0.5 : 0.55) * (night ? 0.25 : 1);
  std::vector<MistOval> ovals;
  for (int m = 0; m < 4; ++m) {
    // The ovals start w / 2.4 apart and drift at speeds 5 to 8, so their spacing keeps changing.
    ovals.push_back({positiveModulo(m * w / 2.4 + t * (m + 5), 1.6 * w) - 0.3 * w, y + 0.3 * b * std::sin(2.1 * m),
                     opacity * (0.7 + 0.3 * std::sin(0.2 * t + m))});
  }
  return ovals;
}

bool sceneLayerMoves(SceneLayer layer) {
  // The still layers are listed by name and the rest counts as moving, so a layer added to the
  // enum is repainted every frame until it is listed here. A listed layer must not depend on time,
  // as its picture is kept.
  switch (layer) {
    case SceneLayer::sky:
    case SceneLayer::sunDisc:
    case SceneLayer::crescent:
    case SceneLayer::water:
    case SceneLayer::ridge:
      return false;
    default:
      return true;
  }
}

std::vector<std::vector<ScenePoint>> ridgeGroups(int layer, double w, double h) {
  const double f = kHorizon * h;
  // Caps the mountains' width on wide screens: 2560 by 1080 uses 1728, so more mountains fit
  // instead of stretched ones.
  const double g = std::min(w, 1.6 * h);
  const double q = layer / 3.0;
  SeededRandom random(static_cast<std::uint64_t>(13 * layer + 17));
  std::vector<std::vector<ScenePoint>> groups;
  // Every step of the loop is a multiple of g, so without this check x might never reach the right
  // edge.
  if (g <= 0) return groups;
  double x = -0.04 * w + 0.1 * w * random.nextDouble();
  while (x < 1.04 * w) {
    // The chance of a gap grows from 0.3 for the first ridge to 0.5 for the last, whose mountains
    // are wider and higher.
    if (random.nextDouble() < 0.3 + 0.2 * q) {
      x += (0.04 + 0.1 * random.nextDouble()) * g;
      continue;
    }
    // Each group starts and ends on the horizon, so closing its path runs along the horizon line.
    std::vector<ScenePoint> points{{x, f}};
    const int peaks = random.nextInt(3) + 1;
    for (int peak = 0; peak < peaks; ++peak) {
      const double r1 = random.nextDouble(), r2 = random.nextDouble(), r3 = random.nextDouble(),
                   r4 = random.nextDouble();
      const double pw = (0.03 + 0.06 * r1) * g * (0.8 + 0.5 * q);
      const double pt = h * (0.06 + 0.09 * q) * (0.35 + 0.65 * r2);
      points.push_back({x + (0.02 + 0.06 * r3) * pw, f - (0.55 + 0.2 * r4) * pt});
      for (int l = 1; l <= 3; ++l) {
        // Three crest points at 0.32, 0.54 and 0.76 of the peak's width, each between 88 and 100
        // percent of its height.
        points.push_back({x + (0.1 + 0.22 * l) * pw, f - (0.88 + 0.12 * random.nextDouble()) * pt});
      }
      const double r5 = random.nextDouble(), r6 = random.nextDouble();
      points.push_back({x + (0.94 + 0.05 * r5) * pw, f - (0.45 + 0.25 * r6) * pt});
      // Moves on by less than the peak's width, so neighbouring peaks run into each other; a low
      // point between them forms the saddle.
      x += pw * (0.8 + 0.15 * random.nextDouble());
      if (peak + 1 < peaks) points.push_back({x, f - (0.2 + 0.25 * random.nextDouble()) * pt});
    }
    points.push_back({x + 0.006 * g, f});
    groups.push_back(std::move(points));
    x += (0.02 + 0.08 * random.nextDouble()) * g;
  }
  return groups;
}

WallpaperScenePainter::WallpaperScenePainter(WallpaperScene scene, std::optional<double> animation, MistBlur blur)
    : scene_(std::move(scene)), animation_(animation), blur_(blur) {}

bool WallpaperScenePainter::opaque() const {
  const auto isOpaque = [](const AppColor& c) { return c.a >= 1; };
  // Sky and water together cover the whole canvas, so their colours decide; whatever else is
  // painted lies on top of them.
  return std::all_of(scene_.skyColors.begin(), scene_.skyColors.end(), isOpaque) &&
         std::all_of(scene_.waterColors.begin(), scene_.waterColors.end(), isOpaque);
}

std::vector<SceneLayer> WallpaperScenePainter::layers(double w, double h) const {
  if (w <= 0 || h <= 0) return {};
  using L = SceneLayer;
  std::vector<L> out{L::sky};
  if (scene_.isNight) out.push_back(L::stars);
  out.push_back(L::sunHalo);
  out.push_back(scene_.isNight ? L::crescent : L::sunDisc);
  out.push_back(L::water);
  // The mist bands lie between the ridges: the first covers ridges 0 and 1, the second covers 2
  // and 3 as well.
  out.insert(out.end(), {L::ridge, L::ridge, L::mist, L::ridge, L::ridge, L::mist, L::glints});
  if (scene_.isNight) out.push_back(L::moonPath);
  // Without an animation time the scene has neither boat nor birds; at night it has no birds
  // either way.
  if (animation_) {
    out.push_back(L::boat);
    if (!scene_.isNight) out.push_back(L::birds);
  }
  return out;
}

std::vector<WallpaperScenePainter::Step> WallpaperScenePainter::steps(double w, double h) const {
  std::vector<Step> out;
  int ridges = 0, mists = 0;
  for (SceneLayer layer : layers(w, h)) {
    // Counts the occurrences of a repeated layer. A ridge's index picks its seed, size and colour,
    // so a fifth ridge in layers() would need a fifth entry in ridgeColors. A mist's index picks
    // its band.
    const int index = layer == SceneLayer::ridge ? ridges++ : layer == SceneLayer::mist ? mists++ : 0;
    out.push_back({layer, index});
  }
  return out;
}

void WallpaperScenePainter::paintMist(const Cr& cr, double w, double h, int band, const Clip& clip) const {
  const double b = band == 0 ? 0.07 * h : 0.05 * h;
  const AppColor& colour = scene_.isNight ? kNightMist : status::white;
  Cairo::RefPtr<Cairo::Surface> mask;
  // Either blur anew at each paint or use the kept mask. With no mask kept, the band is skipped
  // this time, and it is asked for in cached mode alone.
  if (blur_ == MistBlur::everyPaint) {
    mask = blurMistOval(0.7 * w, b);
  } else if (KeptMist* kept = keptMist({w, h, band})) {
    mask = kept->maskFor(cr->get_target());
  } else {
    // This band is left out until its oval is kept; the scene is then told to paint again.
    if (blur_ == MistBlur::cached) askForMist({w, h, band}, 0.7 * w, b);
    return;
  }
  for (const MistOval& oval : mistOvals(band, w, h, time(), scene_.isNight)) {
    // Scale 1 may round the corner differently from the painted one, by less than the extra pixel
    // the bounds carry.
    if (!clip.hits(mistBounds(mistPlace(w, h, band, oval, 1)))) continue;
    double x = 0, y = 0;
    mistSpriteOrigin(cr, w, b, mistMargin(), oval, x, y);
    setColour(cr, colour, oval.opacity);
    // The colour is painted through the mask's alpha, so one mask serves all four ovals of a band
    // at any opacity.
    cr->mask(mask, x, y);
  }
}

void WallpaperScenePainter::paint(const Cr& cr, double w, double h) const {
  // Cairo lists the clip in the user units of the moment, so it has to be read under the same
  // transformation in which the shapes are placed.
  const Clip clip(cr);
  cr->save();
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  for (const Step& step : steps(w, h)) paintStep(cr, w, h, step, clip);
  cr->restore();
}

void WallpaperScenePainter::paint(const Cr& cr, int w, int h, WallpaperSceneStill& still) const {
  const auto& runs = still.runs(*this, cr->get_target(), w, h);
  const Clip clip(cr);
  std::size_t run = 0;
  bool inRun = false;
  cr->save();
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  // By day the kept runs are the sky, then the disc with water and ridges 0 and 1, then ridges 2
  // and 3; halo and mist fall between them. This loop must split the steps exactly as
  // WallpaperSceneStill::runs does, or a picture would land at the wrong depth.
  for (const Step& step : steps(w, h)) {
    if (!sceneLayerMoves(step.layer)) {
      if (!inRun && run < runs.size()) {
        // The first still layer of a run paints the whole run; those after it in the same run are
        // skipped.
        cr->set_source(runs[run++], 0, 0);
        cr->paint();
      }
      inRun = true;
      continue;
    }
    inRun = false;
    paintStep(cr, w, h, step, clip);
  }
  cr->restore();
}

std::optional<ScenePoint> WallpaperScenePainter::sunCentre(double w, double h) const {
  const double k = std::min(w, h) * (scene_.isNight ? 0.035 : 0.05);
  ScenePoint at{scene_.sunX * w, scene_.sunY * h};
  const auto disc = [&k](const ScenePoint& c) { return boundsOf(c.x - k, c.y - k, c.x + k, c.y + k); };
  const int gap = static_cast<int>(k);
  // The usual case: the scene's own place is clear and is used as it stands.
  if (!meetsAny(disc(at), scene_.keepClear, gap)) return at;
  const auto whole = [&](const ScenePoint& c) {
    // A new place must hold the whole disc within the left, right and top edges and be clear of
    // every area, not just the one being avoided.
    return c.x - k >= 0 && c.x + k <= w && c.y - k >= 0 && !meetsAny(disc(c), scene_.keepClear, gap);
  };
  // Beside the area it meets, on the side its centre is on, else the other; else above it.
  for (const SceneRect& a : scene_.keepClear) {
    if (!meetsAny(disc(at), {a}, gap)) continue;
    // The disc's radius and the gap of its radius again, and the pixel each bound adds.
    const double off = 2 * k + 2;
    // With k = 40 the offset is 82. An area starting at 600 puts the left candidate at 518, whose
    // bounds end at 559, just short of 560 where the gap begins; without the extra 2 they would
    // still meet.
    const ScenePoint left{a.x - off, at.y}, right{a.x + a.width + off, at.y}, above{at.x, a.y - off};
    const bool leftFirst = at.x < a.x + a.width / 2.0;
    for (const ScenePoint& c : {leftFirst ? left : right, leftFirst ? right : left, above}) {
      if (whole(c)) return c;
    }
    // Just the first area met is tried. If none of its three places fits, there is no sun or moon
    // in the picture.
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ScenePart> WallpaperScenePainter::movingParts(double w, double h, double scale) const {
  std::vector<ScenePart> parts;
  if (w <= 0 || h <= 0) return parts;
  const double t = time();
  const bool night = scene_.isNight;
  const std::optional<ScenePoint> sun = sunCentre(w, h);
  // The moon path needs a centre even when the moon itself finds no clear place, so it falls back
  // to the scene's own.
  const double cx = sun ? sun->x : scene_.sunX * w;
  // For one scene and size the number and order of parts stay the same, 61 by day and 180 by night
  // when animated, so two frames can be compared entry by entry.
  for (const Step& step : steps(w, h)) {
    const SceneLayer layer = step.layer;
    switch (layer) {
      case SceneLayer::stars:
        for (const StarPlace& star : starPlaces(w, h, t)) parts.push_back({layer, starBounds(star), {shade(star.opacity)}});
        break;
      case SceneLayer::sunHalo: {
        // One level at the rim, where a change of radius shows most.
        if (!sun) {
          // Holds the halo's place in the list; -1 cannot equal a real level, which is never
          // negative.
          parts.push_back({layer, {0, 0, 0, 0}, {-1}});
          break;
        }
        const double radius = haloRadius(w, h, t, night);
        // By day this runs from 133 to 147 as the halo breathes, so a change too small to shift a
        // level leaves the value as it was.
        const std::int64_t rim = shade(haloPeak(night) * radius / haloBase(w, h, night));
        parts.push_back({layer, haloBounds(cx, sun->y, radius), {rim}});
        break;
      }
      case SceneLayer::mist:
        for (const MistOval& oval : mistOvals(step.index, w, h, t, night)) {
          const MistPlace place = mistPlace(w, h, step.index, oval, scale);
          // The corner is counted in device pixels; at scale 2 it moves in steps of half a unit.
          parts.push_back({layer, mistBounds(place),
                           {std::llround(place.x * scale), std::llround(place.y * scale), shade(oval.opacity)}});
        }
        break;
      case SceneLayer::glints:
        for (const GlintPlace& glint : glintPlaces(w, h, t)) {
          // A glint's height and length do not depend on time, so its left end and opacity tell
          // whether it changed.
          parts.push_back({layer, glintBounds(glint), {fixedPoint(glint.x0, scale), shade(glint.opacity)}});
        }
        break;
      case SceneLayer::moonPath:
        for (const MoonStroke& line : moonPath(h, t, cx)) {
          // Height and opacity are fixed per stroke; the two ends are what moves.
          parts.push_back({layer, moonStrokeBounds(line), {fixedPoint(line.x0, scale), fixedPoint(line.x1, scale)}});
        }
        break;
      case SceneLayer::boat: {
        const BoatPlace boat = boatPlace(w, h, t);
        parts.push_back({layer, boatBounds(boat), {fixedPoint(boat.x, scale), fixedPoint(boat.y, scale)}});
        break;
      }
      case SceneLayer::birds:
        for (const BirdPlace& bird : birdPlaces(w, h, t)) {
          // The same test as in paintStep; if they differed, a bird could be painted without being
          // reported, or the other way round.
          if (meetsAny(birdBounds(bird), scene_.keepClear, kBirdGap)) {
            parts.push_back(kHiddenBird);
            continue;
          }
          parts.push_back({layer, birdBounds(bird),
                           {fixedPoint(bird.x, scale), fixedPoint(bird.y, scale), fixedPoint(bird.tipY, scale)}});
        }
        break;
      default:
        break;
    }
  }
  return parts;
}

std::vector<SceneRect> WallpaperScenePainter::movingArea(double w, double h) const {
  std::vector<SceneRect> area;
  // Parts with nothing to draw come along as empty rectangles, and rectangles may overlap.
  for (const ScenePart& part : movingParts(w, h)) area.push_back(part.bounds);
  return area;
}

// Relies on the caller for round line caps, which both paint functions and runs() set beforehand.
// The clip tests save work and do not change the picture.
void WallpaperScenePainter::paintStep(const Cr& cr, double w, double h, Step step, const Clip& clip) const {
  const double t = time();
  const double f = kHorizon * h;
  const double s = std::min(w, h);
  const bool night = scene_.isNight;
  const std::optional<ScenePoint> sun = sunCentre(w, h);
  const double cx = sun ? sun->x : scene_.sunX * w, cy = sun ? sun->y : scene_.sunY * h;
  const double k = s * (night ? 0.035 : 0.05);
  switch (step.layer) {
    case SceneLayer::sky:
      verticalGradient(cr, 0, f + 2, scene_.skyColors.data(), 3);
      // Reaches 2 px below the horizon, under the water painted later, so no seam shows between
      // them.
      cr->rectangle(0, 0, w, f + 2);
      cr->fill();
      break;
    case SceneLayer::stars:
      for (const StarPlace& star : starPlaces(w, h, t)) {
        // Stars outside the clip are skipped one by one, so a small repaint stays cheap.
        if (!clip.hits(starBounds(star))) continue;
        setColour(cr, status::white, star.opacity);
        cr->arc(star.x, star.y, star.radius, 0, 2 * M_PI);
        cr->fill();
      }
      break;
    case SceneLayer::sunHalo: {
      const double radius = haloRadius(w, h, t, scene_.isNight);
      if (!sun || !clip.hits(haloBounds(cx, cy, radius))) break;
      const AppColor& glow = scene_.glowColor;
      auto gradient = Cairo::RadialGradient::create(cx, cy, 0, cx, cy, radius);
      gradient->add_color_stop_rgba(0, glow.r, glow.g, glow.b, haloPeak(night));
      // Fully transparent at the rim, so the halo has no visible edge.
      gradient->add_color_stop_rgba(1, glow.r, glow.g, glow.b, 0);
      cr->set_source(gradient);
      cr->arc(cx, cy, radius, 0, 2 * M_PI);
      cr->fill();
      break;
    }
    case SceneLayer::sunDisc:
      if (!sun) break;
      setColour(cr, status::white, 0.85);
      cr->arc(cx, cy, k, 0, 2 * M_PI);
      cr->fill();
      break;
    case SceneLayer::crescent:
      if (!sun) break;
      // The moon's disc minus a slightly smaller disc up and to the right.
      cr->save();
      // The clip to the moon's disc is needed because the smaller disc sticks out of the square on
      // the right, and the even-odd rule would fill that part.
      cr->arc(cx, cy, k, 0, 2 * M_PI);
      cr->clip();
      cr->set_fill_rule(Cairo::FILL_RULE_EVEN_ODD);
      cr->rectangle(cx - k, cy - k, 2 * k, 2 * k);
      cr->arc(cx + 0.5 * k, cy - 0.25 * k, 0.88 * k, 0, 2 * M_PI);
      setColour(cr, kMoonlight, 1);
      cr->fill();
      cr->restore();
      break;
    case SceneLayer::water:
      verticalGradient(cr, f, h, scene_.waterColors.data(), 2);
      cr->rectangle(0, f, w, h - f);
      cr->fill();
      break;
    case SceneLayer::ridge: {
      const int i = step.index;
      const AppColor& c = scene_.ridgeColors[static_cast<std::size_t>(i)];
      const auto groups = ridgeGroups(i, w, h);
      // Towards the horizon the ridge takes on the lowest sky colour, like haze at its foot.
      const AppColor stops[2] = {c, c.mix(scene_.skyColors[2], 0.55)};
      verticalGradient(cr, f - (0.07 + 0.035 * i) * h, f, stops, 2);
      ridgePath(cr, groups);
      cr->fill();
      // The reflection: the same outline mirrored about the horizon, clipped to the water.
      cr->save();
      cr->rectangle(0, f, w, h - f);
      cr->clip();
      // Together with the flip this maps y to 2f - y: a peak 10 px above the horizon appears 10 px
      // below it, and points on the horizon stay put.
      cr->translate(0, 2 * f);
      cr->scale(1, -1);
      ridgePath(cr, groups);
      // From 0.18 for the first ridge to 0.30 for the last.
      setColour(cr, c, 0.18 + 0.04 * i);
      cr->fill();
      cr->restore();
      break;
    }
    case SceneLayer::mist:
      paintMist(cr, w, h, step.index, clip);
      break;
    case SceneLayer::glints: {
      const AppColor& colour = night ? kNightGlint : status::white;
      // Twice the 0.55 in kStrokeHalf; a wider line here or in the moon path needs a larger value
      // there.
      cr->set_line_width(1.1);
      for (const GlintPlace& glint : glintPlaces(w, h, t)) {
        if (!clip.hits(glintBounds(glint))) continue;
        setColour(cr, colour, glint.opacity);
        cr->move_to(glint.x0, glint.y);
        cr->line_to(glint.x0 + glint.length, glint.y);
        cr->stroke();
      }
      break;
    }
    case SceneLayer::moonPath: {
      cr->set_line_width(1.1);
      for (const MoonStroke& line : moonPath(h, t, cx)) {
        if (!clip.hits(moonStrokeBounds(line))) continue;
        setColour(cr, kMoonlight, line.opacity);
        cr->move_to(line.x0, line.y);
        cr->line_to(line.x1, line.y);
        cr->stroke();
      }
      break;
    }
    case SceneLayer::boat: {
      const BoatPlace boat = boatPlace(w, h, t);
      // Nothing is drawn while the boat is off the canvas or outside the repainted part.
      if (!clip.hits(boatBounds(boat))) break;
      const double x = boat.x, y = boat.y, u = boat.s;
      cr->move_to(x - 1.1 * u, y);
      cr->line_to(x + 1.1 * u, y);
      cr->line_to(x + 0.8 * u, y + 0.3 * u);
      cr->line_to(x - 0.8 * u, y + 0.3 * u);
      cr->close_path();
      setColour(cr, night ? kNightHull : kDayHull, 0.7);
      cr->fill();
      // The mast line is drawn directly, so px and py are kept in step by hand; quadTo starts the
      // sail's curve from them.
      double px = x - 0.1 * u, py = y - 0.05 * u;
      cr->move_to(px, py);
      py = y - 1.6 * u;
      cr->line_to(px, py);
      quadTo(cr, px, py, x + 0.9 * u, y - 0.9 * u, x + 0.8 * u, y - 0.1 * u);
      cr->close_path();
      setColour(cr, night ? kNightSail : kDaySail, 0.6);
      cr->fill();
      break;
    }
    case SceneLayer::birds:
      cr->set_line_width(1.3);
      setColour(cr, kBird, 0.55);
      for (const BirdPlace& bird : birdPlaces(w, h, t)) {
        // A bird too close to a text is left out for this frame and comes back once it has flown
        // past.
        if (!clip.hits(birdBounds(bird)) || meetsAny(birdBounds(bird), scene_.keepClear, kBirdGap)) continue;
        const double b = bird.span;
        double px = bird.x - b, py = bird.tipY;
        cr->move_to(px, py);
        // The tip is the start and the body the end; the second curve goes on from the body to the
        // other tip, which has the same height.
        quadTo(cr, px, py, bird.x - 0.4 * b, bird.y - 0.4 * b, bird.x, bird.y);
        quadTo(cr, px, py, bird.x + 0.4 * b, bird.y - 0.4 * b, bird.x + b, bird.tipY);
        cr->stroke();
      }
      break;
  }
}

const std::vector<Cairo::RefPtr<Cairo::Surface>>& WallpaperSceneStill::runs(const WallpaperScenePainter& painter,
                                                                            const Cairo::RefPtr<Cairo::Surface>& target,
                                                                            int w, int h) {
  // Time is not part of the key, since still layers do not depend on it. The surface type is,
  // because the kept surfaces are made to suit the target.
  const Key key{w, h, painter.scene(), static_cast<int>(target->get_type())};
  // The reference handed out stays good until a call with another size, scene or surface type
  // rebuilds the runs.
  if (key == key_ && !runs_.empty()) return runs_;
  key_ = key;
  runs_.clear();
  ++paints_;
  Cr run;
  for (const auto& step : painter.steps(w, h)) {
    if (sceneLayerMoves(step.layer)) {
      // Ends the run; the next still layer opens a new surface, so that the moving layer can be
      // painted between the two.
      run.clear();
      continue;
    }
    if (!run) {
      // Starts out transparent, so the layers below show through wherever this run paints nothing.
      runs_.push_back(Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, w, h));
      run = Cairo::Context::create(runs_.back());
      run->set_line_cap(Cairo::LINE_CAP_ROUND);
    }
    // Painted without a clip: the picture outlives this paint and must be whole for later ones
    // that show other parts.
    painter.paintStep(run, w, h, step, WallpaperScenePainter::Clip());
  }
  return runs_;
}

void WallpaperScenePainter::clearMistCache() { clearKeptMist(); }

std::size_t WallpaperScenePainter::mistCacheSize() { return keptMistCount(); }

int WallpaperScenePainter::mistBlurs() { return mistBlurCount(); }

bool WallpaperScenePainter::mistPending() { return mistAskedFor(); }

void blurSurface(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma) {
  if (!surface || sigma <= 0) return;
  // Cairo may hold back drawing; the bytes are complete after a flush, and mark_dirty at the end
  // tells it that they were changed directly.
  surface->flush();
  const int width = surface->get_width();
  const int height = surface->get_height();
  const int stride = surface->get_stride();
  // Any format other than A8 is read as four bytes per pixel, and the channels are blurred one by
  // one.
  const int channels = surface->get_format() == Cairo::FORMAT_A8 ? 1 : 4;
  unsigned char* data = surface->get_data();
  if (width <= 0 || height <= 0 || !data) return;
  const auto boxes = boxesForSigma(sigma);
  std::vector<float> a(static_cast<std::size_t>(width) * height);
  std::vector<float> b(a.size());
  for (int channel = 0; channel < channels; ++channel) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows in the surface may be padded, hence the stride; the float copy is packed.
        a[static_cast<std::size_t>(y) * width + x] = data[y * stride + x * channels + channel];
      }
    }
    for (int box : boxes) {
      // A box of 5 becomes r = 2, the reach on either side of the middle.
      const int r = (box - 1) / 2;
      for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        // Rows go from a to b and columns back from b to a, so after each pass the result is in a
        // again, ready for the next box.
        boxLine(&a[row], &b[row], width, 1, r);
      }
      boxColumns(b.data(), a.data(), width, height, r);
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float v = a[static_cast<std::size_t>(y) * width + x];
        // Adding 0.5 before cutting the fraction rounds to nearest: 127.6 becomes 128. The clamp
        // catches float sums that drift slightly out of range.
        data[y * stride + x * channels + channel] = static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      }
    }
  }
  surface->mark_dirty();
}

}  // namespace qv::ui
