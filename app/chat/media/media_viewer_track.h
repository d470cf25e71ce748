// The media viewer's page track: lays the pages out shifted sideways by a share of its width, so
// a page turn can slide the new page in from the side it comes from.
#pragma once

#include <gtkmm/bin.h>

namespace qv::chat {

class PageTrack : public Gtk::Bin {
 public:
  PageTrack();
  // The shift as a share of the width: 1 a whole width to the right, -1 to the left, 0 in place.
  void setShift(double share);
  double shift() const { return shift_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double shift_ = 0;
};

}  // namespace qv::chat
