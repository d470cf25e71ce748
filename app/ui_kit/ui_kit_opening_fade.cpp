#include "app/ui_kit/ui_kit_opening_fade.h"

namespace qv::ui {
namespace {
// Small enough to read as the dialog settling, not as a zoom.
constexpr double kStartScale = 0.96;
}  // namespace

OpeningFade::OpeningFade(Gtk::Widget& owner, std::int64_t durationMs)
    : ease_(owner, [&owner] { owner.queue_draw(); }) {
  ease_.set(0);
  mapped_ = owner.signal_map().connect([this, durationMs] {
    // Only the first showing runs; a dialog hidden and shown again is simply there.
    mapped_.disconnect();
    ease_.animateTo(1, durationMs, Curve::easeOut());
  });
}

OpeningFade::~OpeningFade() { mapped_.disconnect(); }

void OpeningFade::paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height,
                        const std::function<void()>& draw) const {
  const double t = ease_.value();
  if (t >= 1) {
    draw();
    return;
  }
  if (t <= 0) return;
  cr->push_group();
  const double scale = kStartScale + (1 - kStartScale) * t;
  cr->translate(width / 2.0, height / 2.0);
  cr->scale(scale, scale);
  cr->translate(-width / 2.0, -height / 2.0);
  draw();
  cr->pop_group_to_source();
  cr->paint_with_alpha(t);
}

}  // namespace qv::ui
