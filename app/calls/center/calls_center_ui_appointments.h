// The appointments to call: the due-filter chips with their counts, the search, the automatic
// dialer's start button and strip, and the rows grouped into overdue, today and upcoming.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

class AppointmentCallList : public View {
 public:
  // compact: 14 px side margins instead of 24 px (the list beside other panels).
  explicit AppointmentCallList(bool compact);

 protected:
  Gtk::Widget* build() override;

 private:
  bool compact_;
};

}  // namespace qv::calls
