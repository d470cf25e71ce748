// The emoji panel of the message composer: three categories behind a row of tabs and a grid that
// hands the emoji clicked to the pick action. The picker never closes itself, so several emoji
// can be added in a row.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::ui {

class FillBox;
class HoverRegion;

struct EmojiCategory {
  std::string name;  // untranslated; also the tab's hover hint
  char32_t glyph;
  std::vector<std::string> emoji;  // inserted exactly as listed (U+FE0F kept)
};
const std::vector<EmojiCategory>& emojiCategories();

class EmojiPicker : public Gtk::Box {
 public:
  using Pick = std::function<void(const std::string& emoji)>;
  explicit EmojiPicker(Pick onPick);

  int selectedCategory() const { return selected_; }
  void selectCategory(int index);
  HoverRegion& tab(int index) { return *tabs_.at(static_cast<std::size_t>(index)).region; }

 private:
  struct Tab {
    HoverRegion* region;
    FillBox* fill;
    Gtk::Widget* glyph;
  };
  void showGrid();

  Pick onPick_;
  int selected_ = 0;
  std::vector<Tab> tabs_;
  Gtk::Grid* grid_ = nullptr;
};

}  // namespace qv::ui
