// The call centre's section until its own screen comes: the title with the automatic dialer's
// settings button, and the appointments to call.
#pragma once

#include <gtkmm/box.h>

namespace qv::calls {

class AppointmentsSection : public Gtk::Box {
 public:
  AppointmentsSection();
};

}  // namespace qv::calls
