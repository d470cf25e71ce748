// A row whose children share its width by whole-number weights (flex shares), a fixed gap apart,
// beside children of a fixed width (columns of a table); each child is as high as the row's
// tallest and placed by its own valign.
#pragma once

#include "app/ui_kit/ui_kit_child_list.h"

#include <vector>

namespace qv::ui {

class FlexRow : public ChildListContainer {
 public:
  explicit FlexRow(int spacing = 0);
  // Appends child with its share (at least 1).
  void append(Gtk::Widget& child, int flex);
  // Appends child exactly width px wide; the shares split what the fixed children leave.
  void appendFixed(Gtk::Widget& child, int width);
  // The width each child gets from a row of width.
  std::vector<int> widthsFor(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_add(Gtk::Widget* child) override;
  void onChildRemoved(std::size_t index) override;

 private:
  int spacing_;
  std::vector<int> flex_;   // by child index; 0 for a fixed child
  std::vector<int> fixed_;  // by child index; the width of a fixed child, else 0
};

}  // namespace qv::ui
