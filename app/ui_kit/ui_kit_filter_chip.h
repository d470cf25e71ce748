// The toggle chip of filter choices: a pill (corners of 16 px) with an optional glyph, an optional
// colour dot and the label; selected it is tinted with the accent at 12 % inside an accent
// border, with glyph and label in the accent; a trailing widget (a count badge) follows the label.
// The look runs to a new state over 120 ms; a tap anywhere on the pill runs onTap.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// The chip's pill of w x h at t between unselected (0) and selected (1): the accent tint and the
// border running from the palette's border colour to the accent.
void paintFilterChipPill(const Cairo::RefPtr<Cairo::Context>& cr, const AppPalette& palette, double t, double w,
                         double h);

class FilterToggleChip : public HoverRegion {
 public:
  FilterToggleChip(const std::string& label, bool selected, std::function<void()> onTap,
                   std::optional<char32_t> glyph = std::nullopt, std::optional<AppColor> dotColour = std::nullopt,
                   Gtk::Widget* trailing = nullptr);
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;

 private:
  void paintContent();

  bool selected_;
  Gtk::Label* glyph_ = nullptr;
  Gtk::Label* label_ = nullptr;
  Animation look_;
};

}  // namespace qv::ui
