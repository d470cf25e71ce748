#include "engine/toolkit/toolkit_revealer_content.h"

namespace qv {

Gtk::Revealer* makeContentRevealer() {
  auto* revealer = Gtk::make_managed<Gtk::Revealer>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->show();
  revealer->add(*content);
  return revealer;
}

Gtk::Box& revealerContent(Gtk::Revealer& revealer) { return *static_cast<Gtk::Box*>(revealer.get_child()); }

}  // namespace qv
