// The whole landscape as a screen last showed it, its veil included, kept in one surface like the
// target. A draw that only the content above the scene needs (a list scrolled over it) copies
// that surface in one operation instead of painting every layer again; a step of the clock paints
// into it only the area the step changed.
//
//   WallpaperSceneFrame frame;
//   frame.paint(cr, WallpaperScenePainter(scene, value), w, h, veil, still);  // composes once
//   frame.paint(cr, WallpaperScenePainter(scene, value), w, h, veil, still);  // one copy
//   frame.changed(stepDamage);  // before the draw of the next step
#pragma once

#include <cairomm/context.h>
#include <cairomm/region.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui_kit/ui_kit_painter_scene.h"

namespace qv::ui {

class WallpaperSceneFrame {
 public:
  // The next paint shows painter's time in area and keeps the rest: a step of the clock changed
  // the look of the parts there, at the time before and the time now.
  void changed(const std::vector<Cairo::RectangleInt>& area);
  // The next paint paints everything again (what it shows changed in a way paint cannot see).
  void changedAll();
  // Paints painter's scene at w x h with veil over it onto cr. What it keeps is painted again, in
  // whole, when the size, the target's kind or scale, the mist's blur or its kept ovals, the veil
  // or whether it moves differ from the last paint; else only the area changed since.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, const WallpaperScenePainter& painter, int w, int h,
             const std::optional<AppColor>& veil, WallpaperSceneStill& still);
  // How many times the kept frame was painted, in whole or in part.
  int composes() const { return composes_; }

 private:
  struct Key {
    int w = 0, h = 0;
    int targetType = -1;
    double scaleX = 1, scaleY = 1;
    MistBlur blur = MistBlur::cached;
    std::optional<AppColor> veil;
    bool moves = false;
    std::uint64_t mist = 0;
    bool operator==(const Key&) const = default;
  };
  void compose(const WallpaperScenePainter& painter, const std::optional<AppColor>& veil, WallpaperSceneStill& still,
               const Cairo::RefPtr<Cairo::Region>& area);

  Cairo::RefPtr<Cairo::Surface> kept_;
  Key key_;
  bool stale_ = true;
  Cairo::RefPtr<Cairo::Region> changed_;
  int composes_ = 0;
};

}  // namespace qv::ui
