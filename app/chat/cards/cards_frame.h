// Pieces the card views share: the surface of a card (its fill, clipped to the rounded corners
// with the children, and a border drawn over them; the look is asked of the palette at every
// draw, so a theme change shows) and labels that wrap to the card's width.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/ui_kit/ui_kit_blocks.h"

namespace qv::cards {

class CardFrame : public Gtk::Box {
 public:
  using Look = std::function<ui::BoxDecoration(const ui::AppPalette&)>;
  explicit CardFrame(Look look);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Look look_;
};

// label, wrapping at the card's width rather than the text's length; lines > 0 caps the lines
// with an ellipsis.
Gtk::Label* wrappingLabel(Gtk::Label* label, int lines);

}  // namespace qv::cards
