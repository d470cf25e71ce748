// A card of a one-of-several choice (kind tiles, verdict cards) that paints its own fill and border
// and eases them between its "off" and "on" look over 140 ms unless told otherwise (timers on qv::clock()). Screens that
// rebuild their body on a tap build the new card with the look it had before, so it runs from there.
#pragma once

#include <cstdint>
#include <functional>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

inline constexpr std::int64_t kChoiceCardEaseMs = 140;

// The decoration t of the way from one look to another (fill, border colour, width, radius and shadow).
BoxDecoration mixDecoration(const BoxDecoration& from, const BoxDecoration& to, double t);

// Children go into content(), which sits inside the padding.
class ChoiceCard : public PaintedBox {
 public:
  // shownBefore is the state the card showed before its screen was rebuilt: when it differs from
  // chosen, the card starts from that look and eases to the current one.
  ChoiceCard(Gtk::Orientation orientation, int spacing, Look off, Look on, bool chosen, bool shownBefore,
             Padding padding = {}, std::int64_t easeMs = kChoiceCardEaseMs);
  bool chosen() const { return chosen_; }
  // Eases to the look of the new state.
  void setChosen(bool chosen);
  // The decoration painted now (between the two looks while running).
  BoxDecoration shownDecoration() const;
  bool running() const { return ease_.running(); }

 private:
  Look off_, on_;
  bool chosen_;
  std::int64_t easeMs_;
  // 0 shows the off look, 1 the on look.
  Animation ease_;
};

}  // namespace qv::ui
