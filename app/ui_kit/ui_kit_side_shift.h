// A holder that lays its one child out shifted sideways by a share of its own width: a page
// turn or a view sliding in moves the child without moving anything around it.
#pragma once

#include <gtkmm/bin.h>

namespace qv::ui {

class SideShift : public Gtk::Bin {
 public:
  SideShift();
  // The shift as a share of the width: 1 a whole width to the right, -1 to the left, 0 in place.
  void setShift(double share);
  double shift() const { return shift_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double shift_ = 0;
};

}  // namespace qv::ui
