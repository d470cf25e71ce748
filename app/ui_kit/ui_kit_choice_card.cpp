/*
 * Blends two card looks by an eased position between 0 and 1. A change of choice moves the
 * position, and painting asks shownDecoration for the blend at that moment.
 */
#include "app/ui_kit/ui_kit_choice_card.h"

namespace qv::ui {

BoxDecoration mixDecoration(const BoxDecoration& from, const BoxDecoration& to, double t) {
  if (t <= 0) return from;
  if (t >= 1) return to;
  // A transparent end keeps the other end's hue, so a fade never passes through black.
  auto mixColour = [t](const AppColor& a, const AppColor& b) {
    // Fading from transparent to opaque red passes through half-opaque red at t = 0.5.
    const AppColor start = a.a == 0 ? b.withOpacity(0) : a;
    const AppColor end = b.a == 0 ? a.withOpacity(0) : b;
    return start.mix(end, t);
  };
  auto mixNumber = [t](double a, double b) { return a + (b - a) * t; };
  const BoxShadow shadow{mixColour(from.shadow.colour, to.shadow.colour),
                         mixNumber(from.shadow.offsetY, to.shadow.offsetY), mixNumber(from.shadow.blur, to.shadow.blur)};
  return {mixColour(from.fill, to.fill), mixColour(from.border, to.border), mixNumber(from.borderWidth, to.borderWidth),
          mixNumber(from.radius, to.radius), shadow};
}

ChoiceCard::ChoiceCard(Gtk::Orientation orientation, int spacing, Look off, Look on, bool chosen, bool shownBefore,
                       Padding padding, std::int64_t easeMs)
    : PaintedBox(orientation, spacing, [this](const AppPalette&) { return shownDecoration(); }, padding),
      off_(std::move(off)),
      on_(std::move(on)),
      chosen_(shownBefore),
      easeMs_(easeMs),
      ease_(*this, [this] { queue_draw(); }) {
  // chosen_ and the position both start from shownBefore, so setChosen sees a difference and
  // eases. Had chosen_ started as chosen, its early return would leave the old look standing.
  ease_.set(shownBefore ? 1 : 0);
  setChosen(chosen);
}

void ChoiceCard::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  ease_.animateTo(chosen ? 1 : 0, easeMs_, Curve::easeOut());
}

BoxDecoration ChoiceCard::shownDecoration() const {
  // Both looks are built from the current palette on every call, so a palette change needs no
  // stored colours renewed.
  const AppPalette& palette = AppPalette::of(*this);
  return mixDecoration(off_(palette), on_(palette), ease_.value());
}

}  // namespace qv::ui
