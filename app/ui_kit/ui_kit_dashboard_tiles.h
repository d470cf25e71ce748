// The tiles and cards of the report and overview screens: the titled card, the KPI tile with its
// comparison chip, the status pill, the responsive tile grid, the empty state and the card of
// grouped rows.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_child_list.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::ui {

// A surface card: header (optional icon, title, optional trailing view), a divider, the body.
Gtk::Widget* buildDashboardCard(const std::string& title, Gtk::Widget* body, std::optional<char32_t> icon = std::nullopt,
                                Gtk::Widget* trailing = nullptr, Padding bodyPadding = {16, 12, 16, 14});

// The change against the previous period of the same length: a tinted chip with an arrow.
class PeriodDeltaChip : public PaintedBox {
 public:
  PeriodDeltaChip(double deltaPercent, bool lowerIsBetter);
  // A change already worked out, with its own tooltip (none when empty).
  PeriodDeltaChip(PeriodDelta delta, const std::string& tooltip);
  const PeriodDelta& delta() const { return delta_; }

 private:
  PeriodDelta delta_;
};

struct KpiTileFields {
  std::string label;
  std::string value;  // already formatted
  char32_t icon = 0;
  AppColor colour;
  std::string caption;
  std::optional<double> delta;  // percent against the previous period
  bool lowerIsBetter = false;
};
// A one-line text whose font shrinks below its size when the text would not fit the width.
class ShrinkToFitText : public Gtk::Label {
 public:
  ShrinkToFitText(const std::string& text, double sizePx, int weight, double letterSpacingPx);
  double shownSize() const { return shown_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double size_, shown_;
  int weight_;
  double spacing_;
};

class KpiTile : public PaintedBox {
 public:
  explicit KpiTile(KpiTileFields fields);
  PeriodDeltaChip* chip() const { return chip_; }
  const ShrinkToFitText& value() const { return *value_; }

 private:
  PeriodDeltaChip* chip_ = nullptr;
  ShrinkToFitText* value_ = nullptr;
};

// A tinted pill with an optional dot and the label in colour.
class StatusPill : public PaintedBox {
 public:
  StatusPill(const std::string& label, const AppColor& colour, bool dot = true);
  // Another label and colour in place (a recycled row).
  void show(const std::string& label, const AppColor& colour);

 private:
  StatusPill(std::shared_ptr<AppColor> colour, const std::string& label, bool dot);

  std::shared_ptr<AppColor> colour_;  // what the looks paint with
  PaintedBox* disc_ = nullptr;
  Gtk::Label* label_ = nullptr;
};
Gtk::Widget* buildStatusPill(const std::string& label, const AppColor& colour, bool dot = true);

// Tiles in rows of equal width: as many columns as fit minTileWidth (12 px gaps), no more than
// there are tiles, so a few tiles share the whole row; or as many as a rule gives for the width,
// gap px apart.
class TileGrid : public ChildListContainer {
 public:
  using ColumnRule = std::function<int(int width)>;
  TileGrid(std::vector<Gtk::Widget*> tiles, int minTileWidth);
  TileGrid(std::vector<Gtk::Widget*> tiles, ColumnRule rule, int gap, int minTileWidth);
  int columnsFor(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  int rowHeight(std::size_t first, int columns, int tileWidth) const;
  double tileWidthFor(double width, int columns) const;

  int minTileWidth_;
  ColumnRule rule_;
  int gap_;
};

// A centred empty state: the icon in a soft disc, the title, an optional message and action.
Gtk::Widget* buildDashboardEmptyState(char32_t icon, const std::string& title, const std::string& message = {},
                                      Gtk::Widget* action = nullptr);

// The rows, in order, in a rounded surface card with a border, a divider in the border colour
// (indented on the left by dividerIndent) between each two.
Gtk::Widget* buildRowsCard(const std::vector<Gtk::Widget*>& rows, int dividerIndent = 0, double radius = 12);
// One row of such a card when the rows are placed one by one (a virtual list): it paints its
// share of the card (the rounded top on the first, the rounded bottom on the last, the sides
// between) and, below the first, the divider above it. Children go into content().
class RowsCardPart : public Gtk::Box {
 public:
  explicit RowsCardPart(double radius = 12);
  Gtk::Box& content() { return content_; }
  // Where in its card the row is, and how far its divider is indented.
  void place(bool first, bool last, int dividerIndent);
  bool first() const { return first_; }
  bool last() const { return last_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Gtk::Box content_;
  double radius_;
  bool first_ = true, last_ = true;
  int dividerIndent_ = 0;
};
// A muted title over a surface card of rows, with dividers indented 56 px between them.
Gtk::Widget* buildGroupedRowsCard(const std::string& title, std::vector<Gtk::Widget*> rows);

// A 1 px divider in the border colour, at opacity, indented on the left.
Gtk::Widget* buildIndentedDivider(int indent, double opacity = 1);

}  // namespace qv::ui
