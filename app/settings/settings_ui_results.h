// The results view of the settings search: its heading and count, then the results grouped by
// section in cards, matched parts of titles and lines highlighted; a click opens a result.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings/settings_index.h"

namespace qv::ui {
struct AppPalette;
}

namespace qv::settings {

// Pango markup of text with the matched runs in matchMarkup's span attributes.
std::string matchMarkup(const std::string& text, const std::vector<std::string>& words, const std::string& matchAttributes);

class SettingsSearchResults : public Gtk::Box {
 public:
  SettingsSearchResults(const std::string& query, const std::vector<std::string>& words,
                        const std::vector<SettingsIndexEntry>& results, bool compact, const ui::AppPalette& palette,
                        std::function<void(const SettingsIndexEntry&)> onOpen);
};

}  // namespace qv::settings
