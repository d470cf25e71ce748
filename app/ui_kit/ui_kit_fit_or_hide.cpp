/*
 * Asks for the child's natural width with a minimum of zero, then decides at allocation whether
 * that width was really given. The outcome is kept in GTK's child-visible flag, while the size
 * requests look only at the child's own visible flag, so hiding the child does not change what is
 * asked for and cannot set off another layout.
 */
#include "app/ui_kit/ui_kit_fit_or_hide.h"

#include <algorithm>

namespace qv::ui {

FitOrHide::FitOrHide() { set_has_window(false); }

void FitOrHide::hideBelow(const Gtk::Widget& ancestor, int width) {
  // Kept as a plain pointer: the ancestor has to outlive every layout of this holder.
  ancestor_ = &ancestor;
  leastAncestorWidth_ = width;
  queue_resize();
}

bool FitOrHide::childShown() const {
  const Gtk::Widget* child = get_child();
  return child && child->get_visible() && child->get_child_visible();
}

Gtk::SizeRequestMode FitOrHide::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void FitOrHide::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  int childMin = 0;
  // The child's own minimum is dropped, so a row may squeeze the holder down to nothing.
  child->get_preferred_width(childMin, natural);
}

void FitOrHide::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

// The child's height at its whole width, whether shown or not, so the row keeps its height when
// the child goes.
void FitOrHide::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  const Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  int childMin = 0, childNat = 0;
  child->get_preferred_width(childMin, childNat);
  child->get_preferred_height_for_width(childNat, minimum, natural);
}

void FitOrHide::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void FitOrHide::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (!child || !child->get_visible()) return;
  int childMin = 0, childNat = 0;
  child->get_preferred_width(childMin, childNat);
  // The ancestor's allocation is already set: parents are laid out before their children.
  const bool roomy = !ancestor_ || ancestor_->get_allocated_width() >= leastAncestorWidth_;
  // A child that wants 120 px is shown at 120 and hidden at 119.
  const bool whole = roomy && allocation.get_width() >= childNat;
  child->set_child_visible(whole);
  int x = allocation.get_x();
  if (child->get_halign() == Gtk::ALIGN_END) x += std::max(0, allocation.get_width() - childNat);
  // The child gets its natural width even while unseen. Aligned to the end, 120 px in a room of
  // 200 start 80 px further right.
  Gtk::Allocation inner(x, allocation.get_y(), childNat, allocation.get_height());
  child->size_allocate(inner);
}

}  // namespace qv::ui
