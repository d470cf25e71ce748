// The AI field writer's dialog: the fields to write, the request and its presets, the content's
// length and placement and the AI, then the answer field by field beside the old values, ticked
// to apply to the page's form. Nothing is saved: the page saves its own form.
#pragma once

#include <memory>

#include "app/ai/assist/editor/assist_field_writer_state.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::ui {
class NoteField;
}

namespace qv::ai {

struct AiFieldWriterOptions {
  editor::RichEditorController* content = nullptr;
  AiFieldWriterState::Run run;
  ui::RichEditorTheme theme;
  std::vector<AiWritableField> fields;
  std::vector<AiProviderOption> aiOptions;
  std::string pageTitle;
  std::string mode = "write";
};

// Answers how many fields were applied (0 when closed without applying).
class AiFieldWriterDialog : public ui::AnswerDialog<int> {
 public:
  AiFieldWriterDialog(Gtk::Window* parent, AiFieldWriterOptions options, Done done);
  ~AiFieldWriterDialog() override;

  AiFieldWriterState& state() { return *state_; }

 private:
  void rebuild();
  Gtk::Widget* formBody();
  Gtk::Widget* loadingBody();
  Gtk::Widget* resultBody();
  std::vector<Gtk::Widget*> actions();

  AiFieldWriterOptions options_;
  std::unique_ptr<AiFieldWriterState> state_;
  ui::NoteField* request_ = nullptr;
  int bodyWidth_ = 820;
};

// Opens the dialog over the window of anchor; once applied, the count is reported in a message
// bar there for 4 s.
void showAiFieldWriter(Gtk::Widget& anchor, AiFieldWriterOptions options);

}  // namespace qv::ai
