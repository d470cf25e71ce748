#include "app/ui_kit/ui_kit_scene_frame.h"

#include "app/ui_kit/ui_kit_mist_cache.h"
#include "app/ui_kit/ui_kit_paint.h"

namespace qv::ui {

void WallpaperSceneFrame::changed(const std::vector<Cairo::RectangleInt>& area) {
  if (stale_ || area.empty()) return;
  // Made at once: a union rectangle by rectangle costs the square of their number.
  const auto more = Cairo::Region::create(area);
  if (changed_) {
    changed_->do_union(more);
  } else {
    changed_ = more;
  }
}

void WallpaperSceneFrame::changedAll() {
  stale_ = true;
  changed_.clear();
}

void WallpaperSceneFrame::paint(const Cairo::RefPtr<Cairo::Context>& cr, const WallpaperScenePainter& painter, int w,
                                int h, const std::optional<AppColor>& veil, WallpaperSceneStill& still) {
  if (w <= 0 || h <= 0) return;
  const Cairo::RefPtr<Cairo::Surface> target = cr->get_target();
  Key key;
  key.w = w;
  key.h = h;
  key.targetType = static_cast<int>(target->get_type());
  cairo_surface_get_device_scale(target->cobj(), &key.scaleX, &key.scaleY);
  key.blur = painter.blur();
  key.veil = veil;
  key.moves = painter.animation().has_value();
  key.mist = keptMistChanges();
  if (!kept_ || key != key_) {
    // Like the target, so copying it is one operation of the same kind of surface (an X pixmap
    // onto a window); its size counts in the target's device scale.
    kept_ = Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, w, h);
    key_ = key;
    changedAll();
  }
  if (stale_) {
    compose(painter, veil, still, {});
  } else if (changed_ && !changed_->empty()) {
    compose(painter, veil, still, changed_);
  }
  stale_ = false;
  changed_.clear();
  cr->save();
  // An opaque frame replaces what is under it: a plain copy, cheaper than blending.
  if (painter.opaque()) cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->set_source(kept_, 0, 0);
  cr->paint();
  cr->restore();
}

void WallpaperSceneFrame::compose(const WallpaperScenePainter& painter, const std::optional<AppColor>& veil,
                                  WallpaperSceneStill& still, const Cairo::RefPtr<Cairo::Region>& area) {
  ++composes_;
  auto cr = Cairo::Context::create(kept_);
  if (area) {
    for (int i = 0, n = area->get_num_rectangles(); i < n; ++i) {
      const Cairo::RectangleInt r = area->get_rectangle(i);
      cr->rectangle(r.x, r.y, r.width, r.height);
    }
    cr->clip();
  }
  // Painted from nothing, as a new frame is.
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  painter.paint(cr, key_.w, key_.h, still);
  if (veil) {
    setSource(cr, *veil);
    cr->paint();
  }
}

}  // namespace qv::ui
