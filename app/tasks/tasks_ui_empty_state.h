// The centred empty or failure view of the task screens and the approvals inbox, at most 360 px
// wide: icon, title, message and an optional action below.
#pragma once

#include <gtkmm/box.h>

#include <string>

namespace qv::tasks {

class EmptyStateView : public Gtk::Box {
 public:
  // action may be null: the view then ends with the message.
  EmptyStateView(char32_t glyph, const std::string& title, const std::string& message, Gtk::Widget* action = nullptr);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
};

}  // namespace qv::tasks
