// Slot of the hub's "agents" section: the AI agents that answer customers.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildAiAgentsSection();

}  // namespace qv::ai
