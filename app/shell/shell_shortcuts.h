// The shell's key bindings: sections, quick search, settings, stepping through conversations,
// pinned conversations, closing the info panel, keep on top. They live with the shell's page.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::shell {

// Wraps page (a new managed widget) in the shortcut layer, which takes the keyboard focus as soon
// as it is shown; returns the layer (managed).
Gtk::Widget* wrapInShellShortcuts(Gtk::Widget* page);

}  // namespace qv::shell
