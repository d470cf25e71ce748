// A row that wraps: children at their natural widths (cut to the row's width) from left to right,
// a gap apart, onto as many lines as they need; each line as high as its tallest child.
#pragma once

#include <vector>

#include "app/ui_kit/ui_kit_child_list.h"

namespace qv::ui {

class WrapRow : public ChildListContainer {
 public:
  WrapRow(int gap, int lineGap);

  struct Place {
    int x, y, width, height;
  };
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
  int gap_;
  int lineGap_;
};

}  // namespace qv::ui
