// The centred empty or failure view of a screen's body, at most a given width (360 px unless told):
// icon, title, message and an optional action below.
#pragma once

#include <gtkmm/box.h>

#include <string>

namespace qv::ui {

inline constexpr int kEmptyStateWidthPx = 360;

class EmptyStateView : public Gtk::Box {
 public:
  // action may be null: the view then ends with the message. The texts wrap within maxWidthPx.
  EmptyStateView(char32_t glyph, const std::string& title, const std::string& message, Gtk::Widget* action = nullptr,
                 int maxWidthPx = kEmptyStateWidthPx);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int maxWidthPx_;
};

}  // namespace qv::ui
