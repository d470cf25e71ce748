/*
 * Draws the shared visual pieces of the AI screens with Cairo and builds the small composed rows,
 * texts and buttons around them. The tile and the dot paint themselves from values copied at
 * construction, so they need no outside state when a redraw comes. The builder functions return
 * managed widgets and pass taps on to the callback they were given. Web addresses go through one
 * check before the desktop is asked to open them.
 */
#include "app/ai/platform/connections/ai_view_pieces.h"

#include <glib.h>
#include <gtkmm/button.h>

#include <cmath>

#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painter_marks.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/html/platform_html.h"

namespace qv::ai {
namespace {

// The tile's radius, shadow and mark are shares of its side, so a tile keeps its proportions at
// any size; kCardRadius alone is in pixels.
constexpr double kTileRadius = 0.26;
constexpr double kShadowDrop = 0.05;
constexpr double kShadowBlur = 0.2;
constexpr double kDriveMarkShare = 0.62;
constexpr double kCardRadius = 14;

// The number of characters (code points) of a UTF-8 text.
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
  // once, by its first byte: "ê" is two bytes and adds 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// Leaves the tile's background painted and the path used up, so a later outline has to build its
// path again. The id is tested before the kind: gemini gets its gradient whatever its kind or
// brand colour.
void fillTile(const Cairo::RefPtr<Cairo::Context>& cr, const CatalogApp& app, double s) {
  ui::roundedRect(cr, 0, 0, s, s, kTileRadius * s);
  if (app.id == "gemini") {
    auto gradient = Cairo::LinearGradient::create(0, 0, s, s);
    const ui::AppColor stops[] = {ui::aiColour::geminiStart, ui::aiColour::geminiMiddle, ui::aiColour::geminiEnd};
    for (int i = 0; i < 3; ++i) {
      // The division is by 2.0 to get offsets 0, 0.5 and 1; an integer division would put the
      // first two stops both at 0.
      gradient->add_color_stop_rgba(i / 2.0, stops[i].r, stops[i].g, stops[i].b, stops[i].a);
    }
    cr->set_source(gradient);
  } else {
    ui::setSource(cr, app.kind == "mail" ? ui::status::white : app.brandColor);
  }
  cr->fill();
}

}  // namespace

// Centre alignment keeps a larger parent from stretching the tile, which matters because on_draw
// paints from size_ and not from the allocated size.
AppLogoTile::AppLogoTile(const CatalogApp& app, int size) : app_(app), size_(size) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_app_paintable(true);
  setAccessible(*this, app.name, AccessibleRole::image);
}

// Counts characters and not bytes, so an accented letter does not shrink the glyph. On a 40 px
// tile two characters are drawn at 20.8 px and four at 16 px.
double AppLogoTile::glyphShare(const std::string& glyph) { return characterCount(glyph) < 4 ? 0.52 : 0.4; }

// Widens the clip so that GTK lets the shadow be painted beyond the allocation. The reach is drop
// plus blur, a quarter of the side rounded up: 11 px for a 42 px tile. The base class runs first
// because it sets the allocation and the clip that the new one is joined with.
void AppLogoTile::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const int reach = static_cast<int>(std::ceil((kShadowDrop + kShadowBlur) * size_));
  Gtk::Allocation clip(allocation.get_x() - reach, allocation.get_y() - reach, allocation.get_width() + 2 * reach,
                       allocation.get_height() + 2 * reach);
  clip.join(get_clip());
  set_clip(clip);
}

// Paints from back to front: shadow, fill, outline, then the mark or the glyph. Changing the order
// would cover the later parts.
bool AppLogoTile::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double s = size_;
  const bool drive = app_.id == "gdrive";
  const ui::AppColor shadow = drive ? ui::aiColour::gdrive.withOpacity(0.18) : app_.brandColor.withOpacity(0.22);
  ui::drawShadow(cr, 0, 0, s, s, kTileRadius * s, kShadowDrop * s, kShadowBlur * s, 0, shadow);
  fillTile(cr, app_, s);
  if (drive || app_.kind == "mail" || app_.outlinedLogo) {
    // The half-pixel inset centres the 1 px line inside the edge pixels, so it is sharp and stays
    // within the tile. The outline is what sets a white tile off from a light background.
    ui::roundedRect(cr, 0.5, 0.5, s - 1, s - 1, kTileRadius * s);
    ui::setSource(cr, ui::status::black.withOpacity(0.08));
    cr->set_line_width(1);
    cr->stroke();
  }
  if (drive) {
    const double mark = kDriveMarkShare * s;
    cr->save();
    // Splits the space left over evenly: a 50 px tile has a 31 px mark that starts 9.5 px in from
    // the left and the top. The save and restore pair keeps this shift from reaching later
    // drawing.
    cr->translate((s - mark) / 2, (s - mark) / 2);
    ui::DriveMarkPainter{}.paint(cr, mark, mark);
    cr->restore();
    return true;
  }
  const ui::AppColor ink = app_.kind == "mail" ? app_.brandColor : ui::status::white;
  ui::drawCentredText(*this, cr, app_.glyph, s / 2, s / 2, glyphShare(app_.glyph) * s, 700, ink);
  return true;
}

StatusDot::StatusDot(const ui::AppColor& colour, int diameter) : colour_(colour) {
  set_size_request(diameter, diameter);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

bool StatusDot::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  // Takes the shorter side, so the dot stays a circle when its allocation is not square.
  cr->arc(w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
  ui::setSource(cr, colour_);
  cr->fill();
  return true;
}

// Depends on nothing but the palette, which lets the constructor hand it to PaintedBox as a plain
// function.
ui::BoxDecoration AiCard::lookFor(const ui::AppPalette& palette) {
  ui::BoxDecoration look{palette.surface, palette.border, 1, kCardRadius};
  if (!palette.isDark) look.shadow = {ui::status::black.withOpacity(0.03), 2, 8};
  return look;
}

AiCard::AiCard(ui::Padding padding, Gtk::Orientation orientation, int spacing)
    : ui::PaintedBox(orientation, spacing, &AiCard::lookFor, padding) {}

Gtk::Widget* buildAiSectionTitle(const std::string& text) {
  auto* title = ui::makeText(text, 17, 600, "qv-fg-text");
  ui::setFont(*title, 17, 600, nullptr, -0.2);
  title->set_xalign(0);
  title->set_line_wrap(true);
  title->set_margin_bottom(12);
  setAccessibleRole(*title, AccessibleRole::heading);
  return title;
}

Gtk::Widget* buildAiCaption(const std::string& text, double sizePx) {
  auto* caption = ui::makeText(text, sizePx, 600, "qv-fg-muted", true);
  ui::setFont(*caption, sizePx, 600, nullptr, 0.6);
  caption->set_xalign(0);
  return caption;
}

// The hover region wraps the whole card, so the padding, both icons and the text all belong to one
// tap target. Only the label expands, which pushes the chevron to the row's end.
Gtk::Widget* buildAiGuideRow(char32_t glyph, const std::string& text, std::function<void()> tapped) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(text, AccessibleRole::pushButton, std::move(tapped));
  region->set_hexpand(true);
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 12, ui::surfaceCardLook(kCardRadius),
                                                 ui::Padding{16, 14, 14, 14});
  card->content().pack_start(*ui::makeIcon(glyph, 18, "qv-fg-muted"), false, false);
  auto* label = ui::makeText(text, 13, 400, "qv-fg-text");
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::setLineHeight(*label, 1.45);
  card->content().pack_start(*label, true, true);
  card->content().pack_start(*ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), false, false);
  region->add(*card);
  return region;
}

Gtk::Button* buildAiButton(const std::string& label, char32_t glyph, bool filled,
                           std::function<void(Gtk::Button&)> pressed) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_halign(Gtk::ALIGN_CENTER);
  // A filled button's labels take the sheet's white.
  const char* ink = filled ? "" : "qv-fg-accent";
  row->pack_start(*ui::makeIcon(glyph, 16, ink), false, false);
  row->pack_start(*ui::makeText(label, 13, 500, ink), false, false);
  button->add(*row);
  if (filled) button->get_style_context()->add_class("qv-filled");
  // The button's child is a box and not a plain label, so its accessible name is set by hand.
  setAccessible(*button, label, AccessibleRole::pushButton);
  button->set_valign(Gtk::ALIGN_CENTER);
  // Capturing the raw button pointer holds because the handler belongs to that button's own signal
  // and goes away with it. An empty callback is allowed and makes the click do nothing.
  button->signal_clicked().connect([button, pressed = std::move(pressed)] {
    if (pressed) pressed(*button);
  });
  return button;
}

// True means that the address passed the check and was handed over, not that it opened: a later
// failure reaches only the log, through the callback.
bool openAiLink(const std::string& url) {
  if (!html::isOpenableLink(url)) {
    g_warning("[ai] refused to open a link that is not a web address");
    return false;
  }
  core::openPathExternally(url, [](const std::string& error) {
    if (!error.empty()) g_warning("[ai] the link did not open: %s", error.c_str());
  });
  return true;
}

}  // namespace qv::ai
