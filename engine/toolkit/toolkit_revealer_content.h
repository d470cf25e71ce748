// The box inside a revealer that holds what it reveals.
//
// GTK 3's revealer keeps its inner window after an unrealize and hands that freed window to a
// child added later; content that changes therefore goes into a box made with the revealer,
// before it is ever shown, and the revealer's own child never changes.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>

namespace qv {

// A revealer with its content box, for the factory of a kept revealer.
Gtk::Revealer* makeContentRevealer();
// The content box of a revealer made by makeContentRevealer.
Gtk::Box& revealerContent(Gtk::Revealer& revealer);

}  // namespace qv
