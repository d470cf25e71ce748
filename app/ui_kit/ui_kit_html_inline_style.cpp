/*
 * Turns the entries of a parsed style attribute into properties of one GTK text tag. Each value is
 * lowercased and trimmed, then handed to a small parser for its property; a parser that cannot
 * read it returns nothing, and the tag keeps that property unset. The work runs in two passes over
 * the same entries: the first settles colours, weight, decoration and font size, the second, for
 * blocks only, sets what belongs to whole lines. Line height depends on the font size found in the
 * first pass.
 */
#include "app/ui_kit/ui_kit_html_inline_style.h"

#include <gdkmm/rgba.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace qv::ui {
namespace {

// Text this small or large is unreadable, and a huge size costs the layout a long freeze.
constexpr double kMinFontPixels = 6;
constexpr double kMaxFontPixels = 96;
// An indent or extra line spacing past this is a broken document, not a design.
constexpr double kMaxIndentPixels = 400;
constexpr double kMaxLineGapPixels = 48;
// Pango sizes text in points: 0.75 of a CSS pixel.
constexpr double kPointsPerPixel = 0.75;

std::string lowerTrimmed(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // "!important" changes nothing for a view that has no style sheet of its own.
  if (const auto bang = out.find('!'); bang != std::string::npos) out.erase(bang);
  // Trimmed after the cut at "!", so the space left before it goes too: "12PX !important" becomes
  // "12px".
  const auto first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// "#rgba" and "#rrggbbaa", which GDK does not read, widened to their channels.
std::optional<Gdk::RGBA> hexWithAlphaOf(const std::string& value) {
  // Only the lengths with an alpha are taken here; "#rgb" and "#rrggbb" go on to GDK in
  // colourOf().
  if ((value.size() != 5 && value.size() != 9) || value[0] != '#') return std::nullopt;
  const std::size_t digits = value.size() == 5 ? 1 : 2;
  double channels[4];
  for (int i = 0; i < 4; ++i) {
    unsigned number = 0;
    const char* start = value.data() + 1 + i * digits;
    const auto [end, error] = std::from_chars(start, start + digits, number, 16);
    // Parsing stops at the first character that is no hex digit without an error, so "1g" is
    // refused only because end falls short.
    if (error != std::errc() || end != start + digits) return std::nullopt;
    // One digit stands for itself doubled: 8 becomes 8 * 17 = 136, which is 0x88.
    channels[i] = digits == 1 ? number * 17 / 255.0 : number / 255.0;
  }
  Gdk::RGBA colour;
  colour.set_rgba(channels[0], channels[1], channels[2], channels[3]);
  return colour;
}

std::optional<Gdk::RGBA> colourOf(const std::string& value) {
  if (auto withAlpha = hexWithAlphaOf(value)) return withAlpha;
  Gdk::RGBA colour;
  if (value.empty() || !colour.set(value)) return std::nullopt;
  return colour;
}

std::optional<int> weightOf(const std::string& value) {
  if (value == "bold" || value == "bolder") return 700;
  if (value == "normal") return 400;
  if (value == "lighter") return 300;
  int weight = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
  // The number must fill the whole value: "600px" and an empty value give nothing.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return std::clamp(weight, 100, 900);
}

std::optional<double> fontPixelsOf(const std::string& value, double basePixels) {
  // The absolute size keywords at their usual pixel sizes.
  static const std::pair<const char*, double> keywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},
                                                            {"medium", 16},  {"large", 18},   {"x-large", 24},
                                                            {"xx-large", 32}};
  for (const auto& [name, pixels] : keywords) {
    if (value == name) return pixels;
  }
  // "em" and "%" count from the base size passed in, not from an enclosing element's. With a base
  // of 16, "150%" gives 24, while "10em" gives 160 and is held to 96.
  const std::optional<double> pixels = cssLengthPixels(value, basePixels);
  if (!pixels) return std::nullopt;
  return std::clamp(*pixels, kMinFontPixels, kMaxFontPixels);
}

std::optional<Gtk::Justification> alignmentOf(const std::string& value) {
  if (value == "left" || value == "start") return Gtk::JUSTIFY_LEFT;
  if (value == "right" || value == "end") return Gtk::JUSTIFY_RIGHT;
  if (value == "center") return Gtk::JUSTIFY_CENTER;
  if (value == "justify") return Gtk::JUSTIFY_FILL;
  return std::nullopt;
}

}  // namespace

std::optional<double> cssLengthPixels(std::string_view value, double basePixels, bool unitless) {
  const std::string text = lowerTrimmed(value);
  double number = 0;
  // An "e" without digits after it is not read as an exponent, so "1.5em" stops after 1.5 and
  // leaves "em" as the unit.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars also accepts "inf" and "nan", which would pass through the arithmetic below, hence
  // the finite check.
  if (error != std::errc() || !std::isfinite(number) || number < 0) return std::nullopt;
  const std::string unit(end, text.data() + text.size());
  if (unit == "px") return number;
  if (unit == "pt") return number / kPointsPerPixel;
  if (unit == "em" || unit == "rem") return number * basePixels;
  if (unit == "%") return number * basePixels / 100;
  // Zero needs no unit. Any other bare number counts only where unitless is allowed: "1.5" on a
  // base of 16 is 24.
  if (unit.empty() && (unitless || number == 0)) return unitless ? number * basePixels : 0.0;
  return std::nullopt;
}

void applyInlineStyle(Gtk::TextTag& tag, const html::InlineStyle& style, double basePixels, bool block) {
  // Stays at the base size when the style gives no readable font size, so the line height below
  // always has a size to work from.
  double fontPixels = basePixels;
  for (const auto& [property, raw] : style.entries()) {
    const std::string value = lowerTrimmed(raw);
    if (property == "color") {
      if (auto colour = colourOf(value)) tag.property_foreground_rgba() = *colour;
    } else if (property == "background-color") {
      if (auto colour = colourOf(value)) {
        if (block) {
          tag.property_paragraph_background_rgba() = *colour;
        } else {
          tag.property_background_rgba() = *colour;
        }
      }
    } else if (property == "font-weight") {
      if (auto weight = weightOf(value)) tag.property_weight() = *weight;
    } else if (property == "font-style") {
      if (value == "italic" || value == "oblique") tag.property_style() = Pango::STYLE_ITALIC;
      if (value == "normal") tag.property_style() = Pango::STYLE_NORMAL;
    } else if (property == "text-decoration") {
      if (value.find("underline") != std::string::npos) tag.property_underline() = Pango::UNDERLINE_SINGLE;
      if (value.find("line-through") != std::string::npos) tag.property_strikethrough() = true;
      if (value == "none") {
        // Set outright rather than left unset, because an unset property would let the decoration
        // of a lower-priority tag show through.
        tag.property_underline() = Pango::UNDERLINE_NONE;
        tag.property_strikethrough() = false;
      }
    } else if (property == "font-size") {
      if (auto pixels = fontPixelsOf(value, basePixels)) {
        fontPixels = *pixels;
        tag.property_size_points() = fontPixels * kPointsPerPixel;
      }
    }
  }
  if (!block) return;
  // A second pass, because "line-height" may stand before "font-size" in the attribute and needs
  // the final size.
  for (const auto& [property, raw] : style.entries()) {
    const std::string value = lowerTrimmed(raw);
    if (property == "text-align") {
      if (auto alignment = alignmentOf(value)) tag.property_justification() = *alignment;
    } else if (property == "padding-left") {
      if (auto pixels = cssLengthPixels(value, basePixels)) {
        // Limited before rounding, so a huge length never reaches the conversion to int.
        tag.property_left_margin() = static_cast<int>(std::lround(std::min(*pixels, kMaxIndentPixels)));
      }
    } else if (property == "line-height") {
      // The text view spaces lines apart: the gap is what the height adds to the font's size.
      const std::optional<double> height = value == "normal" ? std::optional<double>(fontPixels * 1.2)
                                                             : cssLengthPixels(value, fontPixels, true);
      if (!height) continue;
      // 1.2 times the font size stands for the height a line has anyway. At 16 pixels, "1.5" asks
      // for 24, and 24 - 19.2 = 4.8 gives a gap of 5; "1" asks for less than the line has and
      // gives 0.
      const int gap = static_cast<int>(std::lround(std::clamp(*height - fontPixels * 1.2, 0.0, kMaxLineGapPixels)));
      tag.property_pixels_inside_wrap() = gap;
      // The wrap gap parts only the lines within one paragraph; this one puts the same space
      // before its first line.
      tag.property_pixels_above_lines() = gap;
    }
  }
}

}  // namespace qv::ui
