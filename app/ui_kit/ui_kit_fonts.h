// The application fonts (Montserrat and the icon font), registered with fontconfig from the
// bundle's "fonts" asset folder so that Pango finds them by family name.
#pragma once

#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace qv::ui {

// Text set in one font, as a label of the first frame sets it: family, weight, absolute size.
struct FontSample {
  const char* family;
  int weight;
  double sizePx;
  std::string text;
};

// Registers every .ttf/.otf in <assetsDir>/fonts, then tells Pango that the fonts changed, and
// returns the number of files added; on the interface thread. Safe to call again: files already
// registered are skipped. Takes over a preload of the same folder: waits for it, counts what it
// added, and makes the font map it laid the samples out in the interface thread's default.
int loadAppFonts(const std::string& assetsDir);
// Starts registering the fonts on a loader thread at once, so that they (and fontconfig's own
// set-up) are ready by the time loadAppFonts is called for the first frame. Later calls do nothing.
// Touches no GTK: the engine's loader thread may call it before the entry point runs, when it is
// joined before anything else of this file runs.
void preloadAppFonts(const std::string& assetsDir);
// Has the preload lay the samples out once, after the fonts, in a font map of its own that is set
// up as GTK sets up the interface thread's (font options, resolution, language): the first layout
// then finds the font sets, faces, shaping plans and glyph sizes made. On the interface thread,
// after GTK has started and before loadAppFonts; samples given after that are not laid out.
void warmAppFonts(std::vector<FontSample> samples);
// Widgets of `tree` made before loadAppFonts took over a preload keep the Pango context they
// made in the font map that was the default then (an entry lays out its invisible character as
// it is made); their contexts move to the current default map, so their text finds the preloaded
// fonts instead of loading them again. Widgets without a context yet are left as they are.
void moveTextToDefaultFontMap(Gtk::Widget& tree);

}  // namespace qv::ui
