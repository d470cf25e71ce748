/*
 * Lets a view be built again while widgets are reused by key. A build runs begin, then get once
 * per wanted key, then commit, which lets go of keys not asked for. The map holds one reference
 * per widget, so a widget survives leaving its old container. FocusMemo is made before a rebuild
 * and restored after it, because moving a widget loses its focus.
 */
#include "engine/toolkit/toolkit_keyed.h"

#include <gtk/gtk.h>
#include <gtkmm/bin.h>
#include <gtkmm/object.h>
#include <gtkmm/widget.h>

#include <stdexcept>
#include <vector>

#include "engine/toolkit/toolkit_lifetime.h"

namespace qv {

KeyedChildren::~KeyedChildren() {
  for (auto& [key, child] : children_) {
    // The hook captures this, so it is cut before the unref, which may destroy the widget.
    child.destroyed.cancel();
    g_object_unref(child.widget->gobj());
  }
}

void KeyedChildren::begin() {
  building_ = true;
  for (auto& [key, child] : children_) child.used = false;
}

Gtk::Widget& KeyedChildren::get(const std::string& key, const std::function<Gtk::Widget*()>& make,
                                const Gtk::Widget* stayIn) {
  if (!building_) throw std::logic_error("keyed widgets are only asked for while building: " + key);
  auto found = children_.find(key);
  if (found != children_.end()) {
    Child& child = found->second;
    if (child.used) throw std::logic_error("keyed widget asked for twice in one build: " + key);
    child.used = true;
    // Our reference keeps it while it moves. (The C call: gtkmm's Container::remove would add a
    // reference of its own.)
    GtkWidget* parent = gtk_widget_get_parent(child.widget->gobj());
    // A widget already in stayIn keeps its place there; one without a parent has nothing to leave.
    if (GTK_IS_CONTAINER(parent) && !(stayIn && parent == stayIn->gobj())) {
      gtk_container_remove(GTK_CONTAINER(parent), child.widget->gobj());
    }
    return *child.widget;
  }
  Gtk::Widget* widget = make();
  if (!widget) throw std::logic_error("keyed factory made no widget: " + key);
  Gtk::manage(widget);
  // Sinks the floating reference that manage left, making it ours; drop or the destructor gives it
  // back.
  g_object_ref_sink(widget->gobj());
  Child child;
  child.widget = widget;
  child.used = true;
  // Destroyed by somebody else: forget it; the next build makes a new one.
  child.destroyed = onDestroyed(*widget, [this, key] { drop(key); });
  children_.emplace(key, std::move(child));
  return *widget;
}

void KeyedChildren::commit() {
  building_ = false;
  // Collected first, since drop erases from the map being walked. If one build asked for a, b and
  // c and the next for a and c, b is dropped here.
  std::vector<std::string> unused;
  for (auto& [key, child] : children_) {
    if (!child.used) unused.push_back(key);
  }
  for (const auto& key : unused) drop(key);
}

void KeyedChildren::drop(const std::string& key) {
  auto found = children_.find(key);
  if (found == children_.end()) return;
  Child child = std::move(found->second);
  children_.erase(found);
  child.destroyed.cancel();
  // A widget that still sits in a container lives on through the container's reference.
  g_object_unref(child.widget->gobj());
}

FocusMemo::FocusMemo(Gtk::Widget& root) : root_(root) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(root.gobj());
  if (!GTK_IS_WINDOW(toplevel)) return;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
  if (focus && (focus == root.gobj() || gtk_widget_is_ancestor(focus, root.gobj()))) {
    // The reference keeps the pointer valid even if the rebuild destroys the widget.
    focus_ = GTK_WIDGET(g_object_ref(focus));
  }
}

FocusMemo::~FocusMemo() {
  if (focus_) g_object_unref(focus_);
}

void FocusMemo::restore() {
  // A widget that did not come back under root is left alone.
  if (!focus_ || !gtk_widget_is_ancestor(focus_, root_.gobj())) return;
  GtkWidget* toplevel = gtk_widget_get_toplevel(focus_);
  if (!GTK_IS_WINDOW(toplevel) || gtk_window_get_focus(GTK_WINDOW(toplevel)) == focus_) return;
  if (GTK_IS_ENTRY(focus_)) {
    // A plain grab would select the text, and the next typed character would replace it.
    gtk_entry_grab_focus_without_selecting(GTK_ENTRY(focus_));
  } else {
    gtk_widget_grab_focus(focus_);
  }
}

void KeyedChildren::throwWrongType(const std::string& key) {
  throw std::logic_error("kept widget of another type under key: " + key);
}

void replaceBuiltChild(Gtk::Bin& bin, Gtk::Widget* next) {
  // gtk_widget_destroy, not Container::remove: removing a managed widget leaks it.
  if (Gtk::Widget* old = bin.get_child(); old && old != next) gtk_widget_destroy(old->gobj());
  // When next is already the child, it is neither destroyed nor added again; null just empties the
  // bin.
  if (next && next->get_parent() != &bin) {
    Gtk::manage(next);
    bin.add(*next);
  }
  if (next) next->show_all();
}

void destroyChildren(Gtk::Container& container, const Gtk::Widget* keep) {
  // get_children returns a separate list, so destroying children does not disturb the loop.
  for (Gtk::Widget* child : container.get_children()) {
    if (child != keep) gtk_widget_destroy(child->gobj());
  }
}

}  // namespace qv
