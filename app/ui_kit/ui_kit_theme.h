// The application themes: one generated GTK CSS sheet per brightness, installed for the screen
// (switching swaps the provider), and the theme helpers of the shared widgets.
#pragma once

#include <string>
#include <string_view>

#include "app/core/core_enums.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::ui {

using core::ThemeMode;

// The brightness a mode gives; system follows the desktop's dark preference.
Brightness brightnessForMode(ThemeMode mode, bool systemPrefersDark);
// Whether the desktop asks for dark applications (GtkSettings' prefer-dark flag or a "-dark" theme).
bool systemPrefersDark();

// The CSS sheet of the theme of that brightness. The sheet also carries the rules of the other
// brightness for subtrees marked with setThemeScope().
std::string buildAppTheme(Brightness brightness);
// Installs the sheet of that brightness for the default screen, replacing the one installed
// before; widgets restyle and custom painters redraw (style-updated).
void installAppTheme(Brightness brightness);
// Installs the sheet of that brightness unless it is the one installed already.
void ensureAppTheme(Brightness brightness);
// The brightness installed last.
Brightness installedBrightness();

// Adds css (rules for the widget itself, written as "* { ... }") to widget's own style context,
// above the application sheet.
void applyCss(Gtk::Widget& widget, const std::string& css);

// Makes the buttons inside widget compact (dialogs and side panels wrap their content in it).
void compactButtonTheme(Gtk::Widget& widget);
// The brightness the sign-in screen is built under: dark in the late-night slot, else the
// theme in force at context.
Brightness signInTheme(const Gtk::Widget& context, bool lateNightSlot);

}  // namespace qv::ui
