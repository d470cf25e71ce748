// A holder that shows its child only when it can give it its whole natural width, and hides it
// otherwise: for a text that is better missing than cut to "…". It asks for no width of its own,
// so a row gives it what is left over. With a least width set, it also hides the child while a
// chosen ancestor (laid out before it) is narrower than that.
#pragma once

#include <gtkmm/bin.h>

namespace qv::ui {

class FitOrHide : public Gtk::Bin {
 public:
  FitOrHide();
  // Hides the child while ancestor is narrower than width px.
  void hideBelow(const Gtk::Widget& ancestor, int width);
  // Whether the child is shown at the last layout.
  bool childShown() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  const Gtk::Widget* ancestor_ = nullptr;
  int leastAncestorWidth_ = 0;
};

}  // namespace qv::ui
