// The action menus of cards, tiles and rows: entries with a key, a glyph and a label, popped under
// their button; the chosen entry's key goes back to the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Gtk {
class Button;
class Widget;
}  // namespace Gtk

namespace qv::ui {

using ActionCallback = std::function<void(const std::string& key)>;

// One entry of an action menu; a divider goes before it when dividerBefore.
struct MenuEntry {
  std::string key;
  char32_t glyph = 0;
  std::string label;
  bool danger = false;
  bool dividerBefore = false;
};
// Pops the entries under anchor; the chosen key goes to onChosen.
void popEntryMenu(Gtk::Widget& anchor, const std::vector<MenuEntry>& entries, ActionCallback onChosen);
// The round button that pops entries (built when it is pressed); tooltip names it ("Thao tác"
// unless told).
Gtk::Button* buildActionMenuButton(std::function<std::vector<MenuEntry>()> entries, ActionCallback onChosen,
                                   const std::string& tooltip = {});

}  // namespace qv::ui
