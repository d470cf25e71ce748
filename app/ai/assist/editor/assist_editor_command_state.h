// What the editor's AI command bar does, without widgets: the AI it runs on, one command at a
// time over the selection or the whole document, the streamed preview and where it is applied.
// The range a command started on follows the edits made while the AI writes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/assist/document/assist_document_ops.h"
#include "app/ai/platform/shared/ai_shared_choices.h"
#include "app/ai/platform/shared/ai_shared_writing_job.h"

namespace qv::ai {

struct EditorAiPreset {
  const char* label;        // shown as written
  const char* instruction;  // sent as written
  bool below;               // the result goes below by default
};
const std::vector<EditorAiPreset>& editorAiPresets();

// The AI for a command: chosen here, else the one chosen last for writing, else the first.
std::optional<std::string> pickAiProviderId(const std::optional<std::string>& chosen,
                                            const std::optional<std::string>& remembered,
                                            const std::vector<AiChoice>& entries);

// What the bar reads and runs through; the account's in the editor host, stand-ins in tests.
struct EditorAiServices {
  std::function<std::vector<AiChoice>()> entries;
  std::function<std::optional<std::string>()> rememberedChoice;
  std::function<void(const std::string& id)> rememberChoice;
  // runAiJobForProvider with the kind "edit".
  std::function<void(const std::string& context, const std::string& id, const std::string& prompt,
                     CliChunkHandler onPartial, AiJobDone done)>
      run;
};

class EditorAiCommandState {
 public:
  EditorAiCommandState(editor::RichEditorController& controller, EditorAiServices services,
                       std::function<std::string()> documentName);
  ~EditorAiCommandState();
  EditorAiCommandState(const EditorAiCommandState&) = delete;
  EditorAiCommandState& operator=(const EditorAiCommandState&) = delete;

  std::vector<AiChoice> entries() const { return services_.entries ? services_.entries() : std::vector<AiChoice>{}; }
  std::optional<std::string> currentAiId() const;
  void choose(const std::string& id);

  // False for a blank command (the field takes the focus instead).
  bool run(const std::string& command, bool insertBelow = false);
  void retry() { run(lastCommand_, insertMode_); }
  // The preview below the command's range (insert) or in its place; then the preview is gone.
  void applyPreview(bool insert);
  void discardPreview();

  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  // The streamed text is converted here, once per look, not once per chunk.
  const std::string& previewHtml() const;
  const std::optional<std::string>& previewLabel() const { return previewLabel_; }
  bool insertMode() const { return insertMode_; }
  const std::string& lastCommand() const { return lastCommand_; }
  // Whether the command ran on a selection ("Thay đoạn chọn") rather than the whole document.
  bool onSelection() const { return static_cast<bool>(runRange_); }
  std::optional<EditorRange> runRange() const;

  // After every change of what the bar shows but the streamed preview.
  std::function<void()> onChanged;
  // A newer streamed preview is in previewHtml; the view renders the newest once per frame.
  std::function<void()> onPartial;
  // After an apply: the command field is emptied.
  std::function<void()> onApplied;

 private:
  void changed() {
    if (onChanged) onChanged();
  }

  editor::RichEditorController& controller_;
  EditorAiServices services_;
  std::function<std::string()> documentName_;
  std::optional<std::string> chosenAiId_;
  bool busy_ = false;
  std::optional<std::string> error_;
  mutable std::string previewHtml_;
  std::string partialText_;
  mutable bool partialPending_ = false;  // partialText_ is newer than previewHtml_
  std::optional<std::string> previewLabel_;
  std::unique_ptr<TrackedRange> runRange_;
  bool insertMode_ = false;
  std::string lastCommand_;
  int run_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai
