// The building blocks of the notification settings page: the titled card of rows, the switch row
// and the action row (a tinted glyph box, title, hint and the control at the end, on the settings
// tile so the settings search can lead to them by title), and the hour chip with its menu.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "engine/toolkit/toolkit_attached_popover.h"

namespace qv::settings {

// A row's tint: a fixed colour, or none for the theme's accent.
using RowTint = std::optional<ui::AppColor>;

// The square glyph box: the tint at low opacity behind the glyph in the tint.
Gtk::Widget* buildGlyphBox(char32_t glyph, RowTint tint, int size = 34);

// The title (small, medium, muted) above a bordered card on the surface colour; thin dividers
// between the rows start after the rows' glyph column.
class SettingsGroupCard : public Gtk::Box {
 public:
  SettingsGroupCard(const std::string& title, std::vector<Gtk::Widget*> rows);
};

struct SettingsSwitchRowFields {
  char32_t glyph = 0;
  RowTint tint;
  std::string title;
  std::optional<std::string> hint;
  bool value = false;
  std::function<void(bool)> onChanged;
  Gtk::Widget* extra = nullptr;  // below the hint
};

class SettingsSwitchRow : public ui::SettingsTile {
 public:
  explicit SettingsSwitchRow(SettingsSwitchRowFields fields);
};

struct SettingsActionRowFields {
  char32_t glyph = 0;
  RowTint tint;
  std::string title;
  std::string hint;
  std::string buttonLabel;
  std::function<void()> action;
};

class SettingsActionRow : public ui::SettingsTile {
 public:
  explicit SettingsActionRow(SettingsActionRowFields fields);
};

// A chip showing value ("--:--" when empty); a click opens a menu anchored to it with the
// choices in a list 260 px high; a choice calls onPick and closes the menu.
class TimeChoiceChip : public ui::HoverRegion {
 public:
  TimeChoiceChip(std::string value, std::vector<std::string> choices, std::function<void(const std::string&)> onPick);
  void openMenu();
  // The open menu (none while closed), for tests.
  Gtk::Popover* menu() const { return menu_.get() && menu_.get()->get_visible() ? menu_.get() : nullptr; }

 private:
  std::vector<std::string> choices_;
  std::function<void(const std::string&)> onPick_;
  AttachedPopover menu_;
};

}  // namespace qv::settings
