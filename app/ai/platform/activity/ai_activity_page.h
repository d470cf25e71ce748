// Slot of the hub's "activity" section: what this machine's command-line AI is doing, its
// usage and its plan's limits.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildCliLimitsPage();

}  // namespace qv::ai
