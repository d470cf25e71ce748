// Slot of the hub's "chat" section: the internal assistant's chat.
#pragma once

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildAssistantChat();

}  // namespace qv::ai
