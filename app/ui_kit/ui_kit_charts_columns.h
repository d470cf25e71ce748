// A column chart of two series that overlap in each column: the back one outlined, the front one
// filled, with a hovered column tinted; and the column under a pointer.
#pragma once

#include <cairomm/context.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

struct ColumnPair {
  double back = 0;   // drawn as an outline
  double front = 0;  // filled, in front
  double frontOpacity = 1;
  bool operator==(const ColumnPair&) const = default;
};

struct ColumnPairLooks {
  double backWidthShare = 0.9;   // of a column's width
  double frontWidthShare = 0.7;
  AppColor back, front, hoverTint, baseLine;
  bool operator==(const ColumnPairLooks&) const = default;
};

// The column under x on an area width wide with columns equal columns; none off the area.
std::optional<int> columnUnder(double x, double width, int columns);

// Bars stand on the area's bottom edge (a 1 px base line), scaled so maxValue fills the area's
// height above the line, or maxBarHeight when that is lower; values are held within 0 .. maxValue,
// so a negative one draws nothing.
class ColumnPairsPainter {
 public:
  ColumnPairsPainter(std::vector<ColumnPair> columns, double maxValue, std::optional<int> hovered,
                     ColumnPairLooks looks, double maxBarHeight)
      : columns_(std::move(columns)), max_(maxValue), hovered_(hovered), looks_(looks), maxBarHeight_(maxBarHeight) {}
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) const;
  bool shouldRepaint(const ColumnPairsPainter& old) const {
    return !(columns_ == old.columns_ && max_ == old.max_ && hovered_ == old.hovered_ && looks_ == old.looks_ &&
             maxBarHeight_ == old.maxBarHeight_);
  }
  // The height the largest value reaches on an area height high.
  double barAreaHeight(double height) const;
  // A bar's height for value on a bar area barArea high.
  double barHeightOf(double value, double barArea) const;

 private:
  std::vector<ColumnPair> columns_;
  double max_;
  std::optional<int> hovered_;
  ColumnPairLooks looks_;
  double maxBarHeight_;
};

}  // namespace qv::ui
