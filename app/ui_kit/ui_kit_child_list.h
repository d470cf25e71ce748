// The child bookkeeping of containers that place their children themselves: the children in
// order, parented to the container, unparented on removal and destruction.
#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace qv::ui {

class ChildListContainer : public Gtk::Container {
 public:
  ~ChildListContainer() override;

 protected:
  ChildListContainer();
  const std::vector<Gtk::Widget*>& children() const { return children_; }
  // The index of child, or -1.
  int indexOf(const Gtk::Widget* child) const;
  // Called after child left; index is where it stood.
  virtual void onChildRemoved(std::size_t index) { (void)index; }

  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;

 private:
  std::vector<Gtk::Widget*> children_;
};

}  // namespace qv::ui
