/*
 * Builds the small widgets of the palette, which draw what they are handed and keep no search
 * state of their own. The two key caps share keyCapLook, and a result row arranges the child
 * widgets its caller made. HighlightedExcerpt cuts its text once, in the constructor, but its
 * colours depend on the theme, so on_style_updated writes the markup and does so again when the
 * style changes.
 */
#include "app/chat/search/search_pieces.h"

#include <glib.h>
#include <glibmm/markup.h>
#include <gtkmm/box.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {
namespace {

constexpr double kHighlightFillOpacity = 0.12;

ui::BoxDecoration keyCapLook(const ui::AppPalette& palette) {
  ui::BoxDecoration look;
  look.fill = palette.surface;
  look.border = palette.border;
  look.radius = 5;
  return look;
}

// Replaces invalid bytes, since Pango accepts only valid UTF-8. Such text does get here: excerptOf
// returns a body it cannot decode unchanged, as one plain part. The GLib result is a new
// allocation, copied and then freed.
std::string validText(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

}  // namespace

SearchSectionHeader::SearchSectionHeader(const std::string& text) {
  set_text(text);
  ui::setFont(*this, 11.5, 400, nullptr, 0.2);
  ui::setColourClass(*this, "qv-fg-muted");
  set_xalign(0);
  set_margin_start(10);
  set_margin_end(10);
  set_margin_top(10);
  set_margin_bottom(4);
}

SearchResultRow::SearchResultRow(bool selected, Gtk::Widget& leading, Gtk::Widget& title, Gtk::Widget& subtitle,
                                 const std::string& trailing, const std::string& accessibleName,
                                 std::function<void()> onTap)
    : HoverRegion(accessibleName, AccessibleRole::listItem, std::move(onTap)), selected_(selected) {
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0,
                                                 [selected](const ui::AppPalette& palette) {
                                                   ui::BoxDecoration look;
                                                   // An unselected row has the same fill at zero
                                                   // opacity, and the border follows the fill, so
                                                   // selection changes the colour and not the shape or
                                                   // size of the row.
                                                   look.fill = selected ? palette.selectedFill : palette.selectedFill.withOpacity(0);
                                                   look.border = look.fill;
                                                   look.radius = 10;
                                                   return look;
                                                 },
                                                 ui::Padding{10, 7, 10, 7});
  leading.set_valign(Gtk::ALIGN_CENTER);
  line->content().pack_start(leading, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->set_margin_start(12);
  texts->pack_start(title, false, false);
  texts->pack_start(subtitle, false, false);
  // The texts take the spare width, which pushes the time to the right edge.
  line->content().pack_start(*texts, true, true);
  auto* time = ui::makeText(trailing, 11.5, 400, "qv-fg-muted");
  time->set_margin_start(10);
  time->set_valign(Gtk::ALIGN_CENTER);
  line->content().pack_end(*time, false, false);
  add(*line);
}

KeyGlyphCap::KeyGlyphCap(const std::vector<char32_t>& glyphs)
    : PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0, keyCapLook, ui::Padding{3, 0, 3, 0}) {
  set_size_request(-1, 20);
  set_valign(Gtk::ALIGN_CENTER);
  for (char32_t glyph : glyphs) content().pack_start(*ui::makeIcon(glyph, 13, "qv-fg-muted"), false, false);
}

EscKeyCap::EscKeyCap() : PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0, keyCapLook, ui::Padding{6, 2, 6, 2}) {
  set_valign(Gtk::ALIGN_CENTER);
  content().pack_start(*ui::makeText("esc", 11, 400, "qv-fg-muted"), false, false);
}

HighlightedExcerpt::HighlightedExcerpt(const std::string& text, const std::string& query, Colour highlight)
    : excerpt_(excerptOf(text, query)), highlight_(std::move(highlight)) {
  ui::setFont(*this, 13.5);
  set_xalign(0);
  set_single_line_mode(true);
  set_ellipsize(Pango::ELLIPSIZE_END);
  set_line_wrap(false);
  // Plain text gives the label its content before a style is known; applyMarkup() later sets the
  // same characters with colours.
  std::string plain = excerpt_.cut ? "…" : "";
  for (const ExcerptPart& part : excerpt_.parts) plain += validText(part.text);
  set_text(plain);
}

// These parts need no validText(): highlighted parts arise only from text that decoded as UTF-8.
std::vector<std::string> HighlightedExcerpt::highlightedTexts() const {
  std::vector<std::string> out;
  for (const ExcerptPart& part : excerpt_.parts) {
    if (part.highlighted) out.push_back(part.text);
  }
  return out;
}

void HighlightedExcerpt::on_style_updated() {
  Gtk::Label::on_style_updated();
  applyMarkup();
}

void HighlightedExcerpt::applyMarkup() {
  const ui::AppColor colour = highlight_(ui::AppPalette::of(*this));
  // Alpha is forced to 1 here because the markup carries the opacity separately, in bgalpha.
  const std::string opaque = ui::AppColor{colour.r, colour.g, colour.b, 1}.hex();
  // Adding 0.5 rounds to the nearest whole percent: an opaque colour gives 12.5, cut to 12%, and
  // one with alpha 0.5 gives 6.5, cut to 6%.
  const std::string fillAlpha = std::to_string(static_cast<int>(colour.a * kHighlightFillOpacity * 100 + 0.5)) + "%";
  std::string markup = excerpt_.cut ? "…" : "";
  for (const ExcerptPart& part : excerpt_.parts) {
    // Escaping keeps a "<" or "&" in a message from being read as markup, which would make Pango
    // reject the whole string. The bytes are made valid first, so the escaping works on proper
    // UTF-8.
    const std::string escaped = Glib::Markup::escape_text(validText(part.text));
    if (!part.highlighted) {
      markup += escaped;
      continue;
    }
    markup += "<span foreground=\"" + opaque + "\" background=\"" + opaque + "\" bgalpha=\"" + fillAlpha + "\">" +
              escaped + "</span>";
  }
  set_markup(markup);
}

}  // namespace qv::chat
