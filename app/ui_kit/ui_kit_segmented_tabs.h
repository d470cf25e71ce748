// A row of tabs: glyph and label each, the selected one in the accent, semibold, over a 2 px
// accent line; a tab may carry a badge, a small accent-tinted pill after its label.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv::ui {

class HoverRegion;

class SegmentedTabs : public Gtk::Box {
 public:
  struct Segment {
    char32_t glyph;
    std::string label;
  };
  // Choosing a tab runs onChosen with its index and changes nothing by itself: the caller's next
  // build shows the new selection.
  SegmentedTabs(const std::vector<Segment>& segments, int selected, std::function<void(int)> onChosen,
                const std::map<int, std::string>& badges = {});
  int selectedIndex() const { return selected_; }
  HoverRegion& tab(int index) { return *tabs_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<HoverRegion*> tabs_;
  int selected_;
};

}  // namespace qv::ui
