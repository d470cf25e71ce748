/*
 * Opens the agent editor, keeps its state alive while the dialog needs it, and sends the save.
 * openAgentEditor loads the record when an id is given, showAgentEditor builds the dialog over one
 * shared AgentEditor, and saveAgentEdits checks and sends what that object holds. The dialog's
 * builders and handlers hold the same object, so a tab switch or a rebuild reads what was typed
 * before. Field widgets write into it by reference, so it must outlive them; that is why its
 * release is delayed after closing.
 */
#include "app/ai/platform/agents/agents_editor.h"

#include <glibmm/main.h>

#include <algorithm>
#include <gtkmm/label.h>

#include "app/ai/platform/agents/agents_editor_tabs.h"
#include "app/ai/platform/agents/agents_requests.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_agents.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

using core::translateText;

namespace {

// The text fields outlive the dialog this long, so its closing animation still draws them.
constexpr std::int64_t kFieldsReleaseMs = 600;
constexpr int kEditorWidth = 860;
constexpr int kEditorHeight = 640;
constexpr int kSideRoom = 336;
constexpr int kBodyMargins = 44;
constexpr int kMinBodyWidth = 160;
constexpr int kAreaGrowLines = 6;

}  // namespace

// Binds the field to text by reference, so text must live as long as the field does. The first
// fill comes before the signal is connected, so it does not write back into text.
Gtk::Widget* buildAgentTextArea(std::string& text, const std::string& label, const std::string& hint, int minLines,
                                const std::optional<std::string>& help) {
  auto* field = Gtk::make_managed<ui::NoteField>(hint, minLines, minLines + kAreaGrowLines);
  field->setText(text);
  setAccessibleName(field->view(), label);
  field->view().get_buffer()->signal_changed().connect([field, &text] { text = field->text(); });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*Gtk::make_managed<ui::FieldLabel>(label), false, false);
  column->pack_start(*field, false, false);
  column->pack_start(*ui::buildFormHelpText(help), false, false);
  return column;
}

void saveAgentEdits(Scope& scope, AgentEditor& editor, std::function<void(std::optional<std::string>)> done) {
  // A blank name ends here: done is called at once with the message and no request is sent.
  if (core::trimmedText(editor.state.name).empty()) {
    done(translateText("Nhập tên agent"));
    return;
  }
  // The fields are built now, so typing while the request runs does not change what is sent. The
  // answer's content is not used; only the failure text is passed on.
  callAgentsAction(scope, "agent_save", server::formFieldsToMap(agentSaveFields(editor.state)),
                   [done](std::optional<std::string> failure, const Json&) { done(failure); });
}

ui::FormDialog* showAgentEditor(Gtk::Widget& context, const Json& record, const Json& bootstrap,
                                std::function<void(bool)> done, std::weak_ptr<AgentEditor>* editorOut) {
  Scope* scope = scopeAround(context);
  if (!scope) return nullptr;
  auto editor = std::make_shared<AgentEditor>(record, bootstrap);
  // The dialog keeps 24 px of the window free on each side; the side panel and its padding take
  // 336 px and the body's margins 44.
  const Gtk::Widget* window = context.get_toplevel();
  // GTK reports a width of 1 for a widget that has no allocation yet; then the full editor width
  // is assumed.
  const int room = window && window->get_allocated_width() > 1 ? window->get_allocated_width() - 48 : kEditorWidth;
  // A window of 1280 gives room 1232, capped to 860, so the body gets 860 - 336 - 44 = 480. At 700
  // it gets 652 - 380 = 272, and at 500 the 72 left are raised to the minimum of 160.
  editor->bodyWidth = std::max(kMinBodyWidth, std::min(kEditorWidth, room) - kSideRoom - kBodyMargins);
  // The caller gets a weak pointer, so looking at the state from outside does not prolong its
  // life.
  if (editorOut) *editorOut = editor;
  const bool editing = record.is_object();
  ui::FormDialogOptions options;
  options.subtitle = translateText("Vai trò, cách nói chuyện, kho tri thức và công cụ agent được dùng.");
  options.confirmLabel = editing ? translateText("Lưu") : translateText("Tạo agent");
  options.width = kEditorWidth;
  options.minHeight = kEditorHeight;
  options.extraHeader = [editor](std::function<void()> rebuild) -> Gtk::Widget* {
    AgentEditState& state = editor->state;
    return ui::buildSegmentedTabs(
        std::vector<ui::TabSpec>{{ui::glyph::aiAgent, "Persona"},
                                                {ui::glyph::agentRouting, translateText("Định tuyến")},
                                                {ui::glyph::agentTools, translateText("Công cụ & tri thức")}},
        state.tab,
        [editor, rebuild](int index) {
          // The index is stored before the rebuild, because buildAgentTab chooses the page from
          // it.
          editor->state.tab = index;
          rebuild();
        },
        std::map<int, std::string>{{2, agentToolsBadge(state)}});
  };
  options.side = [editor](std::function<void()> rebuild) -> Gtk::Widget* {
    return buildAgentSidePanel(*editor, rebuild);
  };
  const std::string title = editing ? "Sửa agent: " + memberText(record, "name") : translateText("Tạo AI Agent");
  Scope* dialogScope = scope;
  auto* dialog = ui::showFormDialog(
      context,
      [editor](std::function<void()> rebuild) -> Gtk::Widget* { return buildAgentTab(*editor, rebuild); },
      ui::glyph::aiAgent,
      [editor, dialogScope](std::function<void(std::optional<std::string>)> finished) {
        saveAgentEdits(*dialogScope, *editor, std::move(finished));
      },
      title, std::move(options),
      [editor, done](bool saved) mutable {
        // Released on a timer of its own: the dialog and the screen may both be gone by then.
        auto* release = new Timer();
        // The timer's closure has its own reference to the editor, which keeps the texts valid
        // until it fires.
        release->start(kFieldsReleaseMs, [release, editor]() mutable {
          editor.reset();
          // The timer cannot be deleted inside its own callback, since that would destroy the
          // closure still running; the idle handler does it once the callback has returned.
          Glib::signal_idle().connect_once([release] { delete release; });
        });
        if (done) done(saved);
      });
  return dialog;
}

void openAgentEditor(Gtk::Widget& context, const Json& bootstrap, const std::optional<std::string>& agentId) {
  const WidgetGuard guard(context);
  // The bootstrap is captured by copy because an edit shows the dialog only when the answer
  // arrives, after this function has returned.
  auto show = [&context, guard, bootstrap, editing = agentId.has_value()](const Json& record) {
    if (!guard.alive()) return;
    showAgentEditor(context, record, bootstrap, [&context, guard, editing](bool saved) {
      // The screen may have gone while the dialog was open, so context is touched only when the
      // guard still finds it alive.
      if (saved && guard.alive()) {
        ui::showFloatingNotice(context, editing ? translateText("Đã lưu agent") : translateText("Đã tạo agent"));
      }
    });
  };
  if (!agentId) {
    // A null record is what makes the editor start a new agent; nothing has to be loaded, so it
    // opens at once.
    show(nullptr);
    return;
  }
  Scope* scope = scopeAround(context);
  if (!scope) return;
  callAgentsAction(*scope, "agent", Json{{"agent_id", *agentId}},
                   [&context, guard, show](std::optional<std::string> failure, const Json& answer) {
                     // The reply comes later, so the guard is asked before context is used for the
                     // notice.
                     if (!guard.alive()) return;
                     if (failure) {
                       ui::showFloatingNotice(context, *failure, true);
                       return;
                     }
                     const auto agent = answer.find("agent");
                     show(answer.is_object() && agent != answer.end() && agent->is_object() ? *agent : Json());
                   },
                   false);
}

}  // namespace qv::ai
