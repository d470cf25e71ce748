#include "app/ui_kit/ui_kit_mist_cache.h"

#include <cairomm/context.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_background_task.h"
#include "app/ui_kit/ui_kit_mist_store.h"
#include "app/ui_kit/ui_kit_painter_scene.h"

namespace qv::ui {
namespace {

// Ovals kept at once: two bands for a few sizes (the pane, the picker's tiles and preview).
constexpr std::size_t kMistCacheLimit = 12;
// The name of a kept mask file says what its pixels depend on. Raise the version when the oval
// or the blur is drawn differently.
constexpr int kMistMaskVersion = 1;

std::atomic<int> blurs{0};

struct Asked {
  MistKey key;
  double ovalW, ovalH;
};

struct State {
  std::list<std::pair<MistKey, KeptMist>> kept;  // most recently used first
  std::vector<Asked> waiting;                      // asked for during this frame, started after it
  std::vector<MistKey> making;                     // on a worker thread now
  unsigned startSource = 0;
  int generation = 0;  // what a clear forgets is dropped when it lands
  std::uint64_t changes = 0;  // ovals kept and clears
  sigc::signal<void()> keptSignal;
};

State& state() {
  static State kept;
  return kept;
}

// The side of a mask for an oval side: the side and the margin each way, whole pixels.
int maskSide(double side) { return std::max(static_cast<int>(std::ceil(side + 2 * mistMargin())), 1); }

std::string maskName(const MistKey& key) {
  char name[96];
  std::snprintf(name, sizeof name, "mist-%d-%g-%gx%g-%d", kMistMaskVersion, kMistBlurSigma, key.sceneW, key.sceneH,
                key.band);
  return name;
}

bool isMaking(const State& s, const MistKey& key) {
  return std::find(s.making.begin(), s.making.end(), key) != s.making.end() ||
         std::any_of(s.waiting.begin(), s.waiting.end(), [&](const Asked& asked) { return asked.key == key; });
}

// The oval's mask kept in folder, else blurred and kept there for a later start.
Cairo::RefPtr<Cairo::ImageSurface> keptOrBlurred_worker(const std::shared_ptr<MistMaskFolder>& folder,
                                                        const std::string& name, double ovalW, double ovalH) {
  if (folder) {
    if (auto mask = folder->read(name, maskSide(ovalW), maskSide(ovalH))) return mask;
  }
  auto mask = blurMistOval(ovalW, ovalH);
  if (folder) folder->write(name, mask);
  return mask;
}

void landed_cb(const MistKey& key, int generation, Cairo::RefPtr<Cairo::ImageSurface> mask) {
  State& s = state();
  if (generation != s.generation) return;
  s.making.erase(std::remove(s.making.begin(), s.making.end(), key), s.making.end());
  if (!mask) return;
  s.kept.emplace_front(key, KeptMist(std::move(mask)));
  while (s.kept.size() > kMistCacheLimit) s.kept.pop_back();
  ++s.changes;
  s.keptSignal.emit();
}

void startAsked_cb() {
  State& s = state();
  s.startSource = 0;
  const auto folder = keptMistMaskFolder();
  for (const Asked& asked : std::exchange(s.waiting, {})) {
    s.making.push_back(asked.key);
    const int generation = s.generation;
    core::runInBackground<Cairo::RefPtr<Cairo::ImageSurface>>(
        [folder, name = maskName(asked.key), w = asked.ovalW, h = asked.ovalH] {
          return keptOrBlurred_worker(folder, name, w, h);
        },
        [key = asked.key, generation](Cairo::RefPtr<Cairo::ImageSurface>& mask) {
          landed_cb(key, generation, std::move(mask));
        },
        // Only decoration: without its mask the scene goes on without that band.
        [key = asked.key, generation](const std::string&) { landed_cb(key, generation, {}); });
  }
}

}  // namespace

double mistMargin() { return std::ceil(3 * kMistBlurSigma); }

Cairo::RefPtr<Cairo::ImageSurface> blurMistOval(double w, double h) {
  ++blurs;
  const double margin = mistMargin();
  auto mask = Cairo::ImageSurface::create(Cairo::FORMAT_A8, maskSide(w), maskSide(h));
  auto cr = Cairo::Context::create(mask);
  cr->save();
  cr->translate(margin + w / 2, margin + h / 2);
  cr->scale(std::max(w / 2, 1e-3), std::max(h / 2, 1e-3));
  cr->arc(0, 0, 1, 0, 2 * M_PI);
  cr->restore();
  // An A8 mask keeps only the coverage.
  cr->set_source_rgba(status::black.r, status::black.g, status::black.b, 1);
  cr->fill();
  cr.clear();
  blurSurface(mask, kMistBlurSigma);
  return mask;
}

Cairo::RefPtr<Cairo::Surface> KeptMist::maskFor(const Cairo::RefPtr<Cairo::Surface>& target) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(target->cobj(), &sx, &sy);
  if (target->get_type() == Cairo::SURFACE_TYPE_IMAGE || sx != 1 || sy != 1) return mask_;
  if (onTargetType_ != static_cast<int>(target->get_type())) {
    onTarget_ = Cairo::Surface::create(target, Cairo::CONTENT_ALPHA, mask_->get_width(), mask_->get_height());
    auto cr = Cairo::Context::create(onTarget_);
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->set_source(mask_, 0, 0);
    cr->paint();
    onTargetType_ = static_cast<int>(target->get_type());
  }
  return onTarget_;
}

KeptMist* keptMist(const MistKey& key) {
  auto& kept = state().kept;
  auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == key; });
  if (found == kept.end()) return nullptr;
  kept.splice(kept.begin(), kept, found);
  return &kept.front().second;
}

void askForMist(const MistKey& key, double ovalW, double ovalH) {
  State& s = state();
  if (isMaking(s, key)) return;
  if (std::any_of(s.kept.begin(), s.kept.end(), [&](const auto& entry) { return entry.first == key; })) return;
  s.waiting.push_back({key, ovalW, ovalH});
  // Started after the frame: the paint that asks only takes note.
  if (s.startSource == 0) {
    s.startSource = g_idle_add(
        [](gpointer) -> gboolean {
          startAsked_cb();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
}

sigc::signal<void()>& mistKept() { return state().keptSignal; }

bool mistAskedFor() {
  const State& s = state();
  return !s.waiting.empty() || !s.making.empty();
}

void clearKeptMist() {
  State& s = state();
  s.kept.clear();
  s.waiting.clear();
  s.making.clear();
  ++s.generation;
  ++s.changes;
}

std::uint64_t keptMistChanges() { return state().changes; }

std::size_t keptMistCount() { return state().kept.size(); }

int mistBlurCount() { return blurs.load(); }

}  // namespace qv::ui
