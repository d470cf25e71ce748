#include "app/ui_kit/ui_kit_fitting_scroller.h"

#include <algorithm>

namespace qv::ui {

FittingScroller::FittingScroller() {
  set_propagate_natural_height(true);
  set_shadow_type(Gtk::SHADOW_NONE);
}

Gtk::SizeRequestMode FittingScroller::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void FittingScroller::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  Gtk::ScrolledWindow::get_preferred_height_vfunc(minimum, natural);
  const Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  int plainMinimum = 0, plainNatural = 0;
  child->get_preferred_height(plainMinimum, plainNatural);
  // What the scroller adds around its child (border, the viewport's frame) stays.
  const int around = std::max(0, natural - plainNatural);
  int fitMinimum = 0, fitNatural = 0;
  child->get_preferred_height_for_width(width, fitMinimum, fitNatural);
  // A set most content height still caps it, as it does GTK's own.
  const int most = get_max_content_height();
  natural = (most >= 0 ? std::min(fitNatural, most) : fitNatural) + around;
  Gtk::PolicyType horizontal = Gtk::POLICY_NEVER, vertical = Gtk::POLICY_NEVER;
  get_policy(horizontal, vertical);
  if (vertical == Gtk::POLICY_NEVER) minimum = fitMinimum + around;
  minimum = std::min(minimum, natural);
}

}  // namespace qv::ui
