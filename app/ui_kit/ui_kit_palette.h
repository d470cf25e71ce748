// The sixteen named colours of the light and the dark theme, and the few colours fixed by the
// theme's brightness. Screens take every colour from here.
#pragma once

#include <gdkmm/rgba.h>

#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace qv::ui {

struct AppColor {
  double r = 0, g = 0, b = 0, a = 1;  // channels in 0 .. 1

  // "#RRGGBB" when opaque, else "#RRGGBBAA".
  std::string hex() const;
  Gdk::RGBA rgba() const;
  // "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument for anything else.
  static AppColor fromHex(std::string_view hex);

  // The same colour with its alpha multiplied by factor ("accent at 14 % opacity").
  AppColor withOpacity(double factor) const { return {r, g, b, a * factor}; }
  // The colour mixed t of the way toward other, alpha included.
  AppColor mix(const AppColor& other, double t) const;
  // "rgba(r,g,b,a)" for CSS sheets.
  std::string css() const;

  bool operator==(const AppColor&) const = default;
};

enum class Brightness { light, dark };

struct AppPalette {
  AppColor accent, sidebar, panel, page, surface, ownBubble, onOwnBubble, otherBubble, text, muted,
      border, softFill, selectedFill, unread, placeholder, danger;
  bool isDark = false;

  static const AppPalette& light();
  static const AppPalette& dark();
  static const AppPalette& forBrightness(Brightness brightness);
  // The palette of the theme in force at widget: that of the nearest ancestor (or widget itself)
  // given a theme with setThemeScope(), else that of the installed application theme. Throws
  // std::logic_error when no theme was ever installed.
  static const AppPalette& of(const Gtk::Widget& widget);
  // Field by field at t (0 gives a, 1 gives b); isDark follows the nearer end.
  static AppPalette lerp(const AppPalette& a, const AppPalette& b, double t);

  bool operator==(const AppPalette&) const = default;
};

// The brightness of the theme in force at widget (same rule as AppPalette::of).
Brightness brightnessOf(const Gtk::Widget& widget);
inline bool isDarkAt(const Gtk::Widget& widget) { return brightnessOf(widget) == Brightness::dark; }

// Colours picked by the theme's brightness, not taken from the palette.
AppColor panelSurfaceColor(const Gtk::Widget& widget);
AppColor mutedTextColor(const Gtk::Widget& widget);
AppColor hairlineColor(const Gtk::Widget& widget);

// Status colours, the same in both themes.
namespace status {
inline const AppColor success{0x16 / 255.0, 0xA3 / 255.0, 0x4A / 255.0, 1};  // #16A34A
inline const AppColor alert{0xE5 / 255.0, 0x48 / 255.0, 0x4D / 255.0, 1};    // #E5484D
inline const AppColor loss{0xDC / 255.0, 0x26 / 255.0, 0x26 / 255.0, 1};     // #DC2626
inline const AppColor neutral{0x64 / 255.0, 0x74 / 255.0, 0x8B / 255.0, 1};  // #64748B
inline const AppColor warning{0xD9 / 255.0, 0x77 / 255.0, 0x06 / 255.0, 1};  // #D97706
inline const AppColor white{1, 1, 1, 1};
inline const AppColor black{0, 0, 0, 1};
}  // namespace status

// The log viewer's colours, the same in both themes: warning lines and the category chips.
namespace logColour {
inline const AppColor warning{0x8A / 255.0, 0x5A / 255.0, 0x00 / 255.0, 1};  // #8A5A00
inline const AppColor socket{0x0E / 255.0, 0xA5 / 255.0, 0xE9 / 255.0, 1};   // #0EA5E9
inline const AppColor sync{0x25 / 255.0, 0x63 / 255.0, 0xEB / 255.0, 1};     // #2563EB
inline const AppColor intent{0x7C / 255.0, 0x3A / 255.0, 0xED / 255.0, 1};   // #7C3AED
inline const AppColor media{0xDB / 255.0, 0x27 / 255.0, 0x77 / 255.0, 1};    // #DB2777
inline const AppColor sales{0xEA / 255.0, 0x58 / 255.0, 0x0C / 255.0, 1};    // #EA580C
inline const AppColor log{0x94 / 255.0, 0xA3 / 255.0, 0xB8 / 255.0, 1};      // #94A3B8
}  // namespace logColour

// Marks widget's subtree as themed with brightness, whatever the application theme (the sign-in
// screen in the late night). The application sheet carries the rules for such subtrees.
void setThemeScope(Gtk::Widget& widget, Brightness brightness);

namespace detail {
// Set by the theme installer: the brightness of the application theme in force.
void setInstalledBrightness(Brightness brightness);
bool hasInstalledTheme();
}  // namespace detail

}  // namespace qv::ui
