// A box that paints a rounded fill and border from the theme in force (repainted on a theme
// switch), and labels in a colour of their own (a series, a status), not a palette class.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// Space inside a painted edge.
struct Padding {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Children go into content(), which sits inside the padding.
class PaintedBox : public Gtk::Box {
 public:
  using Look = std::function<BoxDecoration(const AppPalette&)>;
  PaintedBox(Gtk::Orientation orientation, int spacing, Look look, Padding padding = {});
  Gtk::Box& content() { return content_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  // A look with a shadow widens the clip so the shadow is drawn outside the box.
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Look look_;
  Gtk::Box content_;
};

// The look of surface cards: fill surface, 1 px border, radius.
PaintedBox::Look surfaceCardLook(double radius);
// A fill of colour at opacity with no border, whatever the theme.
PaintedBox::Look tintedLook(AppColor colour, double opacity, double radius);

// A managed label in colour at sizePx and weight; ellipsized labels keep to one line.
Gtk::Label* makeColouredText(const std::string& text, double sizePx, int weight, const AppColor& colour,
                             bool ellipsize = true);
// Sets the label's text colour (alpha included) over the font setFont gave it.
void setTextColour(Gtk::Label& label, const AppColor& colour);
// An icon-font glyph in colour.
Gtk::Label* makeColouredIcon(char32_t glyph, double sizePx, const AppColor& colour);

}  // namespace qv::ui
