// The editor's AI command bar: an instruction or a preset runs on the chosen AI over the
// selection or the whole document, the answer is previewed (rendered at most once per frame while
// it streams) and replaces the passage or goes below it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ai/assist/editor/assist_editor_command_state.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::ai {

class EditorAiCommandBar : public Gtk::Box {
 public:
  // writeWhole may be empty ("Viết cả bài…" disabled).
  EditorAiCommandBar(editor::RichEditorController& controller, ui::RichEditorTheme theme, std::function<void()> onClose,
                     std::function<void()> writeWhole, std::function<std::string()> documentName,
                     EditorAiServices services);
  ~EditorAiCommandBar() override;

  EditorAiCommandState& state() { return *state_; }
  Gtk::Entry& commandField() { return command_; }
  Gtk::Label& scopeLabel() { return *scope_; }
  // How many times the streamed preview was drawn.
  int previewRenders() const { return previewRenders_; }

 private:
  void send(const std::string& command, bool insertBelow);
  void refresh();
  void scheduleRefresh();
  void refreshScope();
  void buildChoice();
  void buildPreview();
  void fillPreviewBody();
  void schedulePreviewRender();

  editor::RichEditorController& controller_;
  ui::RichEditorTheme theme_;
  std::function<void()> onClose_;
  std::function<void()> writeWhole_;
  std::unique_ptr<EditorAiCommandState> state_;
  Gtk::Entry command_;
  Gtk::Box* choiceSlot_ = nullptr;
  Gtk::Box* sendSlot_ = nullptr;
  Gtk::Label* scope_ = nullptr;
  Gtk::Container* chips_ = nullptr;
  Gtk::Box* dynamic_ = nullptr;
  Gtk::Box* previewBody_ = nullptr;
  guint previewTick_ = 0;
  int previewRenders_ = 0;
  bool refreshPending_ = false;
  Subscription controllerListener_;
};

}  // namespace qv::ai
