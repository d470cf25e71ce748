// The agent editor: a wide form dialog with the tabs "Persona", "Định tuyến" and "Công cụ & tri
// thức" and a side panel for what applies to the whole agent; its save is "agent_save".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ai/platform/agents/agents_edit_state.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ui {
class FormDialog;
}

namespace qv::ai {

// The editor's state: its ten texts follow every keystroke, so a rebuild of the form (another
// tab, a chosen chip) keeps what was typed.
struct AgentEditor {
  AgentEditState state;
  int bodyWidth = 0;  // the tabs' width, what the dialog leaves beside the side panel
  AgentEditor(const Json& record, const Json& bootstrap) : state(AgentEditState::from(record, bootstrap)) {}
};

// The multi-line field of the "Persona" tab over text: caption, a field of minLines lines that
// grows by up to six more (the hint while empty), and the help line.
Gtk::Widget* buildAgentTextArea(std::string& text, const std::string& label, const std::string& hint, int minLines = 4,
                                const std::optional<std::string>& help = std::nullopt);

// The dialog's confirm action: "Nhập tên agent" for a blank name, else "agent_save"; done gets
// none on success (the AI-assist counter raised) or the text to show.
void saveAgentEdits(Scope& scope, AgentEditor& editor, std::function<void(std::optional<std::string>)> done);

// Shows the editor over context for record (null: a new agent); done(true) when it was saved.
// The text fields go 600 ms after the dialog has closed, however it closed.
ui::FormDialog* showAgentEditor(Gtk::Widget& context, const Json& record, const Json& bootstrap,
                                std::function<void(bool saved)> done = {}, std::weak_ptr<AgentEditor>* editorOut = nullptr);

// Loads the agent first when an id is given, shows the editor and, when it saved and the screen
// is still shown, the notice "Đã tạo agent" or "Đã lưu agent".
void openAgentEditor(Gtk::Widget& context, const Json& bootstrap, const std::optional<std::string>& agentId = std::nullopt);

}  // namespace qv::ai
