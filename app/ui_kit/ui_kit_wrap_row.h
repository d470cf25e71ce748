// A row that keeps its children at their natural widths and wraps onto further rows when the
// width runs out; each child is centred vertically in its row.
#pragma once

#include <vector>

#include "app/ui_kit/ui_kit_child_list.h"

namespace qv::ui {

class WrapRow : public ChildListContainer {
 public:
  explicit WrapRow(int rowSpacing = 0);
  void append(Gtk::Widget& child) { add(child); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct Placed {
    Gtk::Widget* child;
    int x, y, width, height;
  };
  // Where each visible child goes in a row of width, and the total height.
  std::vector<Placed> layout(int width, int& height) const;
  int rowSpacing_;
};

}  // namespace qv::ui
