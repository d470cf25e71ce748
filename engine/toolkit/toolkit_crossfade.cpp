/*
 * Builds two fades on GTK containers. CrossFade looks children up by key, creates missing ones and
 * destroys the hidden ones when a transition stops, unless told to keep them; FadeIn drives a
 * revealer around one child.
 */
#include "engine/toolkit/toolkit_crossfade.h"

#include <gtk/gtk.h>

#include <vector>

namespace qv {

CrossFade::CrossFade(int durationMs) {
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  // A negative duration becomes 0; cast directly to guint, -1 would be over four billion
  // milliseconds.
  set_transition_duration(static_cast<guint>(durationMs < 0 ? 0 : durationMs));
  set_homogeneous(false);
  set_interpolate_size(false);
  // The property changes at both the start and the end of a fade, so the handler checks that it
  // has stopped.
  fadeEnded_ = property_transition_running().signal_changed().connect([this] {
    if (!get_transition_running() && !keepHidden_) dropHidden();
  });
}

Gtk::Widget& CrossFade::show(const std::string& key, const std::function<Gtk::Widget*()>& factory) {
  Gtk::Widget* child = get_child_by_name(key);
  if (!child) {
    child = factory();
    // GtkStack switches only to visible children, so a new child is shown before it is selected.
    child->show_all();
    add(*Gtk::manage(child), key);
  }
  if (get_visible_child_name() != key) set_visible_child(*child);
  // Without animations (or a zero duration) no fade runs, so nothing would announce its end.
  if (!get_transition_running() && !keepHidden_) dropHidden();
  return *child;
}

std::string CrossFade::current() const {
  return get_visible_child() ? std::string(get_visible_child_name()) : std::string();
}

void CrossFade::dropHidden() {
  Gtk::Widget* visible = get_visible_child();
  std::vector<GtkWidget*> hidden;
  for (Gtk::Widget* child : get_children()) {
    if (child != visible) hidden.push_back(child->gobj());
  }
  for (GtkWidget* widget : hidden) gtk_widget_destroy(widget);
}

FadeIn::FadeIn(int durationMs) {
  set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_CROSSFADE);
  set_transition_duration(static_cast<guint>(durationMs < 0 ? 0 : durationMs));
  set_reveal_child(false);
}

void FadeIn::setChild(Gtk::Widget* child) {
  set_reveal_child(false);
  // Passing the current child again keeps it and only hides it.
  if (Gtk::Widget* old = get_child(); old && old != child) gtk_widget_destroy(old->gobj());
  if (child && child->get_parent() != this) {
    child->show_all();
    add(*Gtk::manage(child));
  }
}

void FadeIn::fadeIn() {
  show();
  set_reveal_child(true);
}

void FadeIn::hideNow() {
  const guint duration = get_transition_duration();
  // A zero duration makes the hiding immediate; the saved one is then restored for the next
  // fadeIn.
  set_transition_duration(0);
  set_reveal_child(false);
  set_transition_duration(duration);
}

}  // namespace qv
