// The agent editor's three tabs and its side panel, built from the editor's state on every change.
#pragma once

#include <functional>

#include "app/ai/platform/agents/agents_editor.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// The open tab: "Persona", "Định tuyến" or "Công cụ & tri thức".
Gtk::Widget* buildAgentTab(AgentEditor& editor, const std::function<void()>& rebuild);
// On or off, channel, AI provider, model and temperature.
Gtk::Widget* buildAgentSidePanel(AgentEditor& editor, const std::function<void()>& rebuild);

}  // namespace qv::ai
