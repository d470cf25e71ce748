/*
 * Turns a palette into a RichEditorTheme, and a theme into CSS for the HTML view. The theme
 * builders fill in colours and sizes; htmlViewTagStyles then writes them out through cssHexColor
 * and cssPixels. Nothing is cached, so a change of palette needs a new theme and new styles.
 */
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qv::ui {
namespace {

// Clamping first keeps an out-of-range channel within 0 to 255, so it fits two hexadecimal digits.
// Halves round up: 0.5 gives 127.5, then 128.
int channel255(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

// The sRGB channel as light, for the relative luminance.
double linear(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

html::InlineStyle styleOf(std::initializer_list<std::pair<const char*, std::string>> declarations) {
  html::InlineStyle style;
  for (const auto& [name, value] : declarations) style.set(name, value);
  return style;
}

}  // namespace

// Radius, base size and line height keep the struct's defaults. Focus shares the accent colour,
// and code backgrounds share the accent tint.
RichEditorTheme RichEditorTheme::of(const AppPalette& palette) {
  RichEditorTheme theme;
  theme.background = palette.surface;
  theme.border = palette.border;
  theme.focus = theme.accent = palette.accent;
  theme.text = palette.text;
  theme.muted = palette.muted;
  theme.accentTint = theme.codeBackground = palette.softFill;
  return theme;
}

RichEditorTheme RichEditorTheme::of(const Gtk::Widget& context) { return of(AppPalette::of(context)); }

RichEditorTheme RichEditorTheme::paper(const AppPalette& palette) {
  RichEditorTheme theme;
  // Inside this function paper:: still means the namespace, since C++ ignores functions when it
  // looks up a name before "::".
  theme.background = paper::background;
  theme.border = paper::border;
  theme.focus = theme.accent = palette.accent;
  theme.text = paper::text;
  theme.muted = paper::muted;
  theme.accentTint = paper::accentTint;
  theme.codeBackground = paper::codeBackground;
  theme.baseSize = 14;
  theme.lineHeight = 1.55;
  return theme;
}

RichEditorTheme RichEditorTheme::paper(const Gtk::Widget& context) { return paper(AppPalette::of(context)); }

bool RichEditorTheme::isDark() const {
  // The weights add up to 1, so a grey keeps its linear value: 0.5 gives about 0.21 and is dark,
  // 0.7 gives about 0.45 and is light. Alpha plays no part.
  const double luminance = 0.2126 * linear(background.r) + 0.7152 * linear(background.g) + 0.0722 * linear(background.b);
  return luminance < 0.4;
}

std::string cssHexColor(const AppColor& colour) {
  // Exactly enough for "#", eight digits and the closing zero.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", channel255(colour.r), channel255(colour.g),
                channel255(colour.b), channel255(colour.a));
  return buffer;
}

std::string cssPixels(double size) {
  char buffer[32];
  // to_chars ignores the locale, so the decimal separator is always the point CSS needs. It writes
  // no closing zero, so the string is built from its end pointer.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, size);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::to_string(size);
  // An exponent also rules out the suffix, as "1e+30.0" would not be a number.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text + "px";
}

std::map<std::string, html::InlineStyle> htmlViewTagStyles(const RichEditorTheme& theme) {
  const double s = theme.baseSize;
  AppColor quoteBar = theme.accent;
  // Replaces the accent's own alpha; 0.6 becomes 153, so the colour ends in "99".
  quoteBar.a = 0.6;
  const html::InlineStyle cell = styleOf({{"border", "1px solid " + cssHexColor(theme.border)}, {"padding", "4px 8px"}});
  // Sizes follow the theme's base: at 14, pre gets "13.0px" and h1 "24.5px"; at 13.5 they get
  // "12.5px" and "23.625px".
  return {
      {"p", styleOf({{"margin", "0 0 6px 0"}})},
      {"img", styleOf({{"max-width", "100%"}, {"height", "auto"}, {"border-radius", "6px"}})},
      {"blockquote", styleOf({{"margin", "4px 0"},
                              {"padding", "2px 0 2px 12px"},
                              {"border-left", "3px solid " + cssHexColor(quoteBar)}})},
      {"pre", styleOf({{"background-color", cssHexColor(theme.codeBackground)},
                       {"padding", "8px 10px"},
                       {"border-radius", "6px"},
                       {"font-size", cssPixels(s - 1)}})},
      {"a", styleOf({{"color", cssHexColor(theme.accent)}})},
      {"table", styleOf({{"border-collapse", "collapse"}, {"margin", "4px 0"}})},
      {"td", cell},
      {"th", cell},
      {"h1", styleOf({{"font-size", cssPixels(1.75 * s)}, {"margin", "10px 0 4px 0"}})},
      {"h2", styleOf({{"font-size", cssPixels(1.45 * s)}, {"margin", "8px 0 4px 0"}})},
      {"h3", styleOf({{"font-size", cssPixels(1.2 * s)}, {"margin", "6px 0 3px 0"}})},
  };
}

}  // namespace qv::ui
