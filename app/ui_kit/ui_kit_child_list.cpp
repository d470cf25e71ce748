/*
 * Keeps an ordered list of child widgets in step with their GTK parent links; subclasses do the
 * placing.
 */
#include "app/ui_kit/ui_kit_child_list.h"

#include <algorithm>

namespace qv::ui {

// With no window of its own, the container must offset child allocations by its own x and y.
ChildListContainer::ChildListContainer() { set_has_window(false); }

ChildListContainer::~ChildListContainer() {
  // Unparents directly, without on_remove, so onChildRemoved is not called here.
  for (auto* child : std::vector<Gtk::Widget*>(children_)) child->unparent();
}

int ChildListContainer::indexOf(const Gtk::Widget* child) const {
  auto it = std::find(children_.begin(), children_.end(), child);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void ChildListContainer::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
}

void ChildListContainer::on_remove(Gtk::Widget* child) {
  const int index = indexOf(child);
  if (index < 0) return;
  // The entry goes before unparent, which may drop the last reference to the child; after that
  // only the index is used.
  children_.erase(children_.begin() + index);
  child->unparent();
  onChildRemoved(static_cast<std::size_t>(index));
}

GType ChildListContainer::child_type_vfunc() const { return Gtk::Widget::get_type(); }

void ChildListContainer::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // A callback may remove the child it is given.
  for (auto* child : std::vector<Gtk::Widget*>(children_)) callback(child->gobj(), data);
}

}  // namespace qv::ui
