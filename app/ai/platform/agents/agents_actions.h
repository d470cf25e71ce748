// What the agents section does with an agent: switch it, delete it, create one from a server
// template, and test which agent a channel would choose.
#pragma once

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
class Window;
}

namespace qv::ui {
class FormDialog;
}

namespace qv::ai {

// "agent_toggle" {agent_id, on}; the card shows the new state only when the reloaded list has it.
void toggleAgent(Gtk::Widget& context, const Json& agent, bool on);
// "Xoá agent?", then "agent_delete" only on "Xoá". The dialog, or none without a window.
Gtk::Window* deleteAgent(Gtk::Widget& context, const Json& agent);
// "agent_templates", the template dialog, then "agent_from_template".
void showAgentTemplateDialog(Gtk::Widget& context, const Json& bootstrap);
// The routing test over the bootstrap's channels; with none, "Chưa có kênh nào để kiểm thử".
void openAgentRoutingTest(Gtk::Widget& context, const Json& bootstrap);

}  // namespace qv::ai
