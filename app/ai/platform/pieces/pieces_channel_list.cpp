#include "app/ai/platform/pieces/pieces_channel_list.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_brand_logo.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

using core::translateText;

namespace {

// The palette's accent tint: accent at 6 % in the light theme, white at 8 % in the dark one.
ui::AppColor accentTint(const ui::AppPalette& p) {
  return p.isDark ? ui::status::white.withOpacity(0.08) : p.accent.withOpacity(0.06);
}

// Fill and radius are captured by value because the painter runs long after this call has
// returned. It ignores the palette it receives, so the fill stays as passed in when the theme
// changes. Centre alignment keeps the square at its side length inside a taller row, and the
// expanding pack centres the glyph within it.
Gtk::Widget* glyphSquare(char32_t glyph, int side, double glyphPx, double radius, const ui::AppColor& fill,
                         const ui::AppColor& colour) {
  auto* square = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [fill, radius](const ui::AppPalette&) { return ui::BoxDecoration{fill, ui::status::clear, 0, radius}; });
  square->set_size_request(side, side);
  square->set_valign(Gtk::ALIGN_CENTER);
  square->set_halign(Gtk::ALIGN_CENTER);
  auto* mark = ui::makeColouredIcon(glyph, glyphPx, colour);
  mark->set_halign(Gtk::ALIGN_CENTER);
  square->content().pack_start(*mark, true, true);
  return square;
}

// Removes the old class before adding the new one, so the widget doesn't carry two colour classes
// at once and leave the choice to the stylesheet. Callers pass the opposite pair for each
// direction; a class that is absent is simply not removed.
void swapClass(Gtk::Widget& widget, const char* from, const char* to) {
  auto style = widget.get_style_context();
  style->remove_class(from);
  style->add_class(to);
}

}  // namespace

ChannelStatTile::ChannelStatTile(char32_t glyph, const ui::AppColor& colour, const std::optional<std::string>& value,
                                 const std::string& label, bool selected, std::function<void()> onTap)
    : ui::HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)) {
  // Both looks share the surface fill and the radius of 14, so selection changes only the border:
  // from 1 px in the palette's border colour to 1.4 px in the tile's own colour at 60 %. That
  // colour is captured by value, since the painter outlives the constructor's arguments.
  auto* box = card_ = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 12, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 14}; },
      [colour](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, colour.withOpacity(0.6), 1.4, 14}; },
      selected, selected, ui::Padding{14, 14, 14, 14}, kStatTileEaseMs);
  box->content().pack_start(*glyphSquare(glyph, 38, 19, 10, colour.withOpacity(0.12), colour), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  texts->set_valign(Gtk::ALIGN_CENTER);
  // Only a missing value becomes the dash; an empty string is shown as empty text.
  auto* shown = ui::makeText(value.value_or("–"), 20, 500, "qv-fg-text");
  shown->set_xalign(0);
  ui::setLineHeight(*shown, 1.1);
  texts->pack_start(*shown, false, false);
  auto* caption = ui::makeText(label, 12, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  texts->pack_start(*caption, false, false);
  box->content().pack_start(*texts, true, true);
  add(*box);
}

// Nothing but the card depends on the selection here, so no label class has to follow, unlike in
// PlatformFilterChip.
void ChannelStatTile::setSelected(bool selected) { card_->setChosen(selected); }

PlatformFilterChip::PlatformFilterChip(const std::optional<std::string>& platform, const std::string& label, int count,
                                       bool selected, std::function<void()> onTap, const PlatformLogo& logo)
    : ui::HoverRegion(label, AccessibleRole::toggleButton, std::move(onTap)) {
  auto* box = card_ = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 18}; },
      [](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.accent.withOpacity(0.10), p.accent.withOpacity(0.5), 1, 18};
      },
      selected, selected, ui::Padding{10, 5, 10, 5}, kFilterChipEaseMs);
  // Tests that a platform was given, not that its name is non-empty, and that the logo function
  // has a target, because calling an empty std::function throws.
  if (platform && logo) {
    // The function may return null for a platform it can't draw. The 6 px gap belongs to the logo
    // itself, so without one the chip starts directly at its label.
    if (Gtk::Widget* mark = logo(*platform, 15)) {
      mark->set_margin_end(6);
      mark->set_valign(Gtk::ALIGN_CENTER);
      box->content().pack_start(*mark, false, false);
    }
  }
  // One line at its whole width: a strip of chips scrolls rather than squeezing them.
  label_ = Gtk::make_managed<Gtk::Label>(label);
  ui::setFont(*label_, 12.5, 500);
  // The starting class has to agree with the card's starting choice, because setSelected later
  // removes the opposite class by name.
  ui::setColourClass(*label_, selected ? "qv-fg-accent" : "qv-fg-text");
  box->content().pack_start(*label_, false, false);
  // The count is fixed at construction and no pointer to it is kept, so a new count needs a new
  // chip.
  auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(count));
  ui::setFont(*number, 11.5, 400);
  ui::setColourClass(*number, "qv-fg-muted");
  number->set_margin_start(6);
  box->content().pack_start(*number, false, false);
  add(*box);
  set_margin_end(6);
  set_halign(Gtk::ALIGN_START);
}

void PlatformFilterChip::setSelected(bool selected) {
  // The card's own choice is the only record of the current state. Card and label change together
  // below, so an equal value means both already show it.
  if (selected == card_->chosen()) return;
  card_->setChosen(selected);
  // Selecting swaps qv-fg-text for qv-fg-accent; deselecting does the reverse.
  swapClass(*label_, selected ? "qv-fg-text" : "qv-fg-accent", selected ? "qv-fg-accent" : "qv-fg-text");
}

ViewModeSwitch::ViewModeSwitch(bool grid, std::function<void(bool)> onChanged, ViewModeTooltips tooltips)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  auto* track = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{accentTint(p), ui::status::clear, 0, 9}; },
      ui::Padding{3, 3, 3, 3});
  // Both segments need the same function, and it can be moved only once. The shared pointer lets
  // each tap handler hold it, and it lives as long as either handler does.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(onChanged));
  // The chosen segment is raised by a soft shadow; the other keeps the same shadow, transparent,
  // so an eased change only fades it.
  const ui::BoxShadow raised{ui::status::black.withOpacity(0.08), 1, 3};
  // One pass per segment, grid packed first. With grid false, the first pass compares true with
  // false and is not selected, while the second compares false with false and is.
  for (const bool value : {true, false}) {
    const bool selected = value == grid;
    const std::string tip = translateText(value ? tooltips.grid : tooltips.list);
    auto* segment = Gtk::make_managed<ui::ChoiceCard>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [raised](const ui::AppPalette&) {
          return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 7, {raised.colour.withOpacity(0), 1, 3}};
        },
        [raised](const ui::AppPalette& p) {
          return ui::BoxDecoration{p.isDark ? p.surface : ui::status::white, ui::status::clear, 0, 7, raised};
        },
        selected, selected, ui::Padding{10, 6, 10, 6}, kViewSwitchEaseMs);
    auto* glyph = ui::makeIcon(value ? ui::glyph::gridView : ui::glyph::listView, 15,
                               selected ? "qv-fg-accent" : "qv-fg-muted");
    segment->content().pack_start(*glyph, false, false);
    (value ? gridLook_ : listLook_) = {segment, glyph};
    // The tap reports the value captured for this segment and leaves the look alone, so the owner
    // must answer with setGrid for the switch to move. The inner check allows a switch built
    // without a function.
    auto* region = Gtk::make_managed<ui::HoverRegion>(tip, AccessibleRole::toggleButton, [shared, value] {
      if (*shared) (*shared)(value);
    });
    region->add(*segment);
    region->set_tooltip_text(tip);
    track->content().pack_start(*region, false, false);
    (value ? gridSegment_ : listSegment_) = region;
  }
  pack_start(*track, false, false);
  set_halign(Gtk::ALIGN_START);
}

// Runs both segments through the same comparison, so exactly one ends up chosen. Going from grid
// to setGrid(false), the grid segment drops its choice and the list segment takes it; repeating
// the call skips both. It doesn't run onChanged, so an owner may call it from inside that function
// without a loop.
void ViewModeSwitch::setGrid(bool grid) {
  for (const bool value : {true, false}) {
    const SegmentLook& look = value ? gridLook_ : listLook_;
    const bool selected = value == grid;
    if (selected == look.card->chosen()) continue;
    look.card->setChosen(selected);
    swapClass(*look.glyph, selected ? "qv-fg-muted" : "qv-fg-accent", selected ? "qv-fg-accent" : "qv-fg-muted");
  }
}

ChannelConnectHeader::ChannelConnectHeader(const Json& entry, const std::string& title, const PlatformLogo& logo)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  // The object check comes first so that the member lookups run only on an object. An entry that
  // is no object, or an "id" that is missing or not a string, gives an empty platform name.
  const std::string platform = entry.is_object() && entry.value("id", Json()).is_string() ? entry["id"].get<std::string>() : "";
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  row->set_halign(Gtk::ALIGN_CENTER);
  if (logo) {
    // Unlike the filter chip, this asks for a logo even when the platform name is empty; a null
    // answer leaves the row starting at the link circle.
    if (Gtk::Widget* mark = logo(platform, 48)) row->pack_start(*mark, false, false);
  }
  // A radius of 15 on a 30 px square makes a full circle.
  auto* link = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 15}; });
  link->set_size_request(30, 30);
  link->set_valign(Gtk::ALIGN_CENTER);
  auto* chain = ui::makeIcon(ui::glyph::link, 15, "qv-fg-accent");
  chain->set_halign(Gtk::ALIGN_CENTER);
  link->content().pack_start(*chain, true, true);
  row->pack_start(*link, false, false);
  // The accent square stands behind the icon and shows alone when the icon cannot be drawn.
  auto* app = Gtk::make_managed<Gtk::Overlay>();
  auto* square = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent, ui::status::clear, 0, 11}; });
  square->set_size_request(48, 48);
  // The square is the overlay's main child, so it sets the 48 px size; the logo added over it
  // doesn't count towards the size.
  app->add(*square);
  app->add_overlay(*Gtk::make_managed<ui::BrandLogo>(48));
  app->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*app, false, false);
  pack_start(*row, false, false);
  auto* heading = ui::makeText(title, 16, 500, "qv-fg-text");
  heading->set_margin_top(14);
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  heading->set_line_wrap(true);
  pack_start(*heading, false, false);
  // Read with the same guards as "id". Without a description an empty label is still packed.
  const std::string desc = entry.is_object() && entry.value("desc", Json()).is_string() ? entry["desc"].get<std::string>() : "";
  auto* about = ui::makeText(desc, 12.5, 400, "qv-fg-muted");
  about->set_margin_top(4);
  about->set_justify(Gtk::JUSTIFY_CENTER);
  about->set_line_wrap(true);
  pack_start(*about, false, false);
}

// Numbers follow the order of the vector, so two texts get 1 and 2; an empty vector leaves an
// empty box.
NumberedSteps::NumberedSteps(const std::vector<std::string>& texts) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  int number = 1;
  for (const std::string& text : texts) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line->set_margin_bottom(8);
    auto* circle = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.10), ui::status::clear, 0, 10}; });
    circle->set_size_request(20, 20);
    // Keeps the circle at the top beside the first line when the text wraps over several.
    circle->set_valign(Gtk::ALIGN_START);
    auto* shown = ui::makeText(std::to_string(number++), 11, 500, "qv-fg-accent");
    shown->set_halign(Gtk::ALIGN_CENTER);
    shown->set_valign(Gtk::ALIGN_CENTER);
    circle->content().pack_start(*shown, true, true);
    line->pack_start(*circle, false, false);
    auto* body = ui::makeText(text, 13, 400, "qv-fg-text");
    body->set_xalign(0);
    body->set_line_wrap(true);
    // Allows a break inside a word that is wider than the line, such as a long address, instead of
    // forcing the dialog wider.
    body->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    ui::setLineHeight(*body, 1.45);
    line->pack_start(*body, true, true);
    pack_start(*line, false, false);
  }
}

TicketImageFallback::TicketImageFallback() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{accentTint(p), ui::status::clear, 0, 8}; });
  box->set_size_request(96, 96);
  auto* mark = ui::makeIcon(ui::glyph::warning, 16, "qv-fg-muted");
  mark->set_valign(Gtk::ALIGN_CENTER);
  mark->set_halign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*mark, true, true);
  pack_start(*box, false, false);
  // Start alignment on both axes stops a larger parent from stretching the tinted square beyond
  // its requested size.
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
}

}  // namespace qv::ai
