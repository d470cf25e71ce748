// Children in equal columns, as many a line as the width allows by the owner's rule, lines a gap
// apart and each as high as its tallest child. A short last line keeps the columns' width.
#pragma once

#include <functional>
#include <vector>

#include "app/ui_kit/ui_kit_child_list.h"

namespace qv::ui {

class ColumnRow : public ChildListContainer {
 public:
  // columnsFor: the number of columns (at least 1) for a width.
  ColumnRow(std::function<int(int width)> columnsFor, int gap, int lineGap);

  struct Place {
    int x, y, width, height;
  };
  int columnsFor(int width) const;
  // Every line this high, whatever its children ask (0: as high as its tallest child).
  void setLineHeight(int px) { lineHeight_ = px; queue_resize(); }
  // Where each shown child goes in a row of width (x and y from the row's corner).
  std::vector<Place> layoutFor(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::vector<Gtk::Widget*> shown() const;

  std::function<int(int)> columnsFor_;
  int gap_;
  int lineGap_;
  int lineHeight_ = 0;
};

// Columns of at most maxColumnWidth px gap apart: the fewest that keep each column that narrow.
int columnsOfAtMost(int width, int maxColumnWidth, int gap);

}  // namespace qv::ui
