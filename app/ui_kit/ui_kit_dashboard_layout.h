// Layout pieces of the report screens: the scrolling dashboard column, the two panes that stack
// on narrow windows, tabular text and table cells, the table with an upper-case header, the
// proportion bars and the pager footer.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class Button;
}  // namespace Gtk

namespace qv::ui {

// A column that fills its space: a 2 px strip with a running progress bar while loading, 6 px,
// then the children scrolling vertically, 12 px apart, 28 px below the last.
Gtk::Widget* buildDashboardColumn(std::vector<Gtk::Widget*> children, bool loading = false);
// The 2 px strip of that column: the running progress bar while loading, else empty.
Gtk::Widget* buildLoadingStrip(bool loading);

// Side by side from 860 px (shares leftFlex : rightFlex, 12 px apart, top-aligned, or both as
// high as the row when stretch); below that left above right at full width.
Gtk::Widget* buildTwoPane(Gtk::Widget* left, Gtk::Widget* right, int leftFlex = 3, int rightFlex = 2,
                          bool stretch = false);

// Draws the label's digits all of one width (keeps its other text attributes).
void addTabularFigures(Gtk::Label& label);
// One line of 12.5 px text with tabular figures.
Gtk::Label* buildTabularText(const std::string& text, std::optional<AppColor> colour = std::nullopt, bool bold = false);
// A table cell: tabular text cut with an ellipsis, and a muted 11 px line below when sub is given.
Gtk::Widget* buildCellText(const std::string& text, const std::string& sub = {}, bool bold = false,
                           std::optional<AppColor> colour = std::nullopt, bool mono = false);

struct DashboardColumn {
  std::string label;
  int flex = 1;
  bool alignRight = false;
};
// A table at least minWidth wide (scrolling sideways when the space is narrower), a soft header
// strip with the labels in upper case, rows with a faint divider between them. onRowTap, when
// given, hears a click on a row with its index from 0.
class DashboardTable : public Gtk::Box {
 public:
  DashboardTable(std::vector<DashboardColumn> columns, std::vector<std::vector<Gtk::Widget*>> rows, int minWidth,
                 std::function<void(int)> onRowTap = nullptr);
  // The row widgets, in order (for tests and focus).
  const std::vector<Gtk::Widget*>& rowWidgets() const { return rowWidgets_; }

 private:
  std::vector<Gtk::Widget*> rowWidgets_;
};

struct BreakdownItem {
  std::string label;
  double value = 0;
  AppColor colour;
  std::string note;
};
// One block per item: swatch, label, note, formatted value and share of the total, then a bar
// filled to value / total. Without items the empty text.
Gtk::Widget* buildBreakdownBars(const std::vector<BreakdownItem>& items,
                                const std::function<std::string(double)>& formatValue, const std::string& emptyText);

// The range and page buttons of a paged list, or only "{total} mục" when everything fits.
class PagerFooter : public Gtk::Box {
 public:
  PagerFooter(int page, int total, int pageSize, std::function<void(int)> onPage);
  Gtk::Button* previous() const { return previous_; }
  Gtk::Button* next() const { return next_; }

 private:
  Gtk::Button* previous_ = nullptr;
  Gtk::Button* next_ = nullptr;
};

}  // namespace qv::ui
