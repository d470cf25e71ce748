#include "app/shell/shell_call_layers.h"

namespace qv::shell {

CallOverlay::CallOverlay() {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

Gtk::Widget* CallOverlay::build() { return nullptr; }

JoinRequestStack::JoinRequestStack() {
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_START);
  set_margin_top(16);
  set_margin_end(20);
}

Gtk::Widget* JoinRequestStack::build() { return nullptr; }

}  // namespace qv::shell
