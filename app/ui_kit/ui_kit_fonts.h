// The application fonts (Montserrat and the icon font), registered with fontconfig from the
// bundle's "fonts" asset folder so that Pango finds them by family name.
#pragma once

#include <string>

namespace qv::ui {

// Registers every .ttf/.otf in <assetsDir>/fonts, then tells Pango that the fonts changed, and
// returns the number of files added; on the interface thread. Safe to call again: files already
// registered are skipped. Takes over a preload of the same folder: waits for it, and counts what
// it added.
int loadAppFonts(const std::string& assetsDir);
// Starts registering the fonts on a loader thread at once, so that they (and fontconfig's own
// set-up) are ready by the time loadAppFonts is called for the first frame. Later calls do nothing.
void preloadAppFonts(const std::string& assetsDir);

}  // namespace qv::ui
