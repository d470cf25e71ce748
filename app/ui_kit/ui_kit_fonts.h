// The application fonts (Montserrat and the icon font), registered with fontconfig from the
// bundle's "fonts" asset folder so that Pango finds them by family name.
#pragma once

#include <functional>
#include <string>

namespace qv::ui {

// Registers every .ttf/.otf in <assetsDir>/fonts on a worker thread, then (on the interface thread)
// tells Pango that the fonts changed and calls done with the number of files added. Safe to call
// again: files already registered are skipped.
void loadAppFontsAsync(const std::string& assetsDir, std::function<void(int added)> done = {});
// The same, waiting: for tests and for the one call at start before the first window shows.
int loadAppFonts(const std::string& assetsDir);

}  // namespace qv::ui
