// The storage page's own controls: its option row (glyph tile, texts, control at the right, or
// under the texts below 420 px unless it is a switch), the choice button with its menu, the
// small action button and the file-type badge tile.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::settings {

struct StorageOptionFields {
  char32_t glyph = 0;
  ui::AppColor accent;
  std::string title;
  std::optional<std::string> subtitle;
  Gtk::Widget* detail = nullptr;
  Gtk::Widget* trailing = nullptr;
  bool trailingIsSwitch = false;
};

class StorageOptionRow : public Gtk::Box {
 public:
  static constexpr int kWideMinWidth = 420;
  explicit StorageOptionRow(StorageOptionFields fields);
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

// A rounded accent-tinted button showing the current choice (the formatted byte size when none
// matches) that opens the list of choices, the current one checked.
class StorageChoiceButton : public Gtk::Button {
 public:
  struct Choice {
    std::int64_t value;
    std::string label;
  };
  StorageChoiceButton(std::int64_t value, std::vector<Choice> choices, std::function<void(std::int64_t)> onSelected);
  // The menu's items, in order, with whether each carries the check (for tests and assistive use).
  std::vector<std::pair<std::string, bool>> items() const;
  void pick(std::size_t index);
  Gtk::Menu* menu() const { return menu_.get(); }

 private:
  void onClick();
  std::int64_t value_;
  std::vector<Choice> choices_;
  std::function<void(std::int64_t)> onSelected_;
  std::unique_ptr<Gtk::Menu> menu_;
};

// The outlined settings button (SettingsButton), its label in the danger colour when destructive.
Gtk::Button* buildStorageActionButton(const std::string& label, std::function<void()> onPressed,
                                      bool destructive = false);

}  // namespace qv::settings
