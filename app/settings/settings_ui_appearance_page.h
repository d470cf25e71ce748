// The appearance page of the settings window (section general): the theme, the interface
// language, the chat wallpaper and keep-on-top; the quick-reply templates; the keyboard shortcuts.
// Choices act at once through the holders the root stores them from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings_ui_page.h"

namespace qv::settings {

// The shortcuts the page lists, in order: the keys as shown (never translated) and the
// untranslated description, which the row shows translated.
const std::vector<std::pair<std::string, std::string>>& appearanceShortcuts();

class AppearancePage : public SettingsScrollingPage {
 protected:
  std::vector<Gtk::Widget*> buildCards() override;
};

}  // namespace qv::settings
