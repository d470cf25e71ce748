// The colours and sizes that the rich-text editor, its blocks and the read-only HTML view share:
// taken from the application's palette, or light "paper" whatever the application's theme.
#pragma once

#include <map>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/html/platform_html_text.h"

namespace qv::ui {

// Light "paper" for rich text shown as it will be printed or published, whatever the theme; the
// colours are named with the palette's.
namespace paper {
extern const AppColor background, border, text, muted, accentTint, codeBackground;
}  // namespace paper

struct RichTextStyle {
  AppColor colour;
  double size = 13.5;
  double lineHeight = 1.5;
};

struct RichEditorTheme {
  AppColor background, border, focus, text, muted, accent, accentTint, codeBackground;
  double radius = 9;
  double baseSize = 13.5;
  double lineHeight = 1.5;

  // From the palette in force: its surface, border, accent, text, muted text and soft fill.
  static RichEditorTheme of(const AppPalette& palette);
  static RichEditorTheme of(const Gtk::Widget& context);
  // White paper with dark text at base size 14; only focus and accent come from the palette.
  static RichEditorTheme paper(const AppPalette& palette);
  static RichEditorTheme paper(const Gtk::Widget& context);

  // The background's relative luminance is below 0.4.
  bool isDark() const;
  RichTextStyle textStyle() const { return {text, baseSize, lineHeight}; }
  bool operator==(const RichEditorTheme&) const = default;
};

// "#rrggbbaa": each channel times 255, rounded, as two lower-case hexadecimal digits.
std::string cssHexColor(const AppColor& colour);

// A size in CSS pixels in the shortest decimal form, whole numbers with ".0": "24.5px", "13.0px".
std::string cssPixels(double size);

// The styles the read-only HTML view gives elements by tag (p, img, blockquote, pre, a, table,
// td, th, h1, h2, h3); other tags get none.
std::map<std::string, html::InlineStyle> htmlViewTagStyles(const RichEditorTheme& theme);

}  // namespace qv::ui
