// The menu of a chooser's button: each entry its name over a muted second line, the current one
// with a check and its name bold in the accent colour, an optional pill after the name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class MenuItem;
class Widget;
}  // namespace Gtk

namespace qv::ui {

struct ChoiceMenuEntry {
  std::string key;
  std::string name;
  std::string detail;  // the second line; "" shows none
  std::string badge;   // the pill after the name; "" shows none
  bool current = false;
};

struct ChoiceMenuLook {
  AppColor accent;
  int minWidth = 280;
  int maxWidth = 360;
  int rowHeight = 40;
  // The menu's right edge under the button's right edge, for a button near the window's end.
  bool alignEnd = false;
};

// One entry as a menu item of width x rowHeight px; names and details too long for it are cut
// with an ellipsis. Assistive technology reads the name.
Gtk::MenuItem* buildChoiceMenuItem(const ChoiceMenuEntry& entry, const ChoiceMenuLook& look, int width);
// The width the entries ask for: their widest one, at least the anchor's width, within the look's
// bounds.
int choiceMenuWidth(const std::vector<ChoiceMenuEntry>& entries, const ChoiceMenuLook& look, int anchorWidth);
// Pops the entries below anchor. The chosen entry's key goes to onChosen once the menu has closed
// (its owner usually builds the button anew), and only while anchor lives.
void popChoiceMenu(Gtk::Widget& anchor, const std::vector<ChoiceMenuEntry>& entries, const ChoiceMenuLook& look,
                   std::function<void(const std::string& key)> onChosen);

}  // namespace qv::ui
