// The hub's "write" section: the content kind, the request and reference, the AI that writes, and
// the result in a rich editor with the AI commands, written again or started anew; the work is
// kept as a local draft (AiWriterState).
#pragma once

#include <memory>

#include "app/ai/assist/writer/assist_writer_state.h"
#include "app/editor/view/editor_rich_view.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
class Container;
class Label;
}  // namespace Gtk

namespace qv::editor {
class RichEditor;
}

namespace qv::ui {
class NoteField;
}

namespace qv::ai {

class AiWriterPage : public View {
 public:
  // hubData: the AI hub's bootstrap map.
  explicit AiWriterPage(Json hubData);
  ~AiWriterPage() override;

  // None until the page was first built inside an account.
  AiWriterState* state() { return state_.get(); }

 protected:
  Gtk::Widget* build() override;

 private:
  void makeLayout();
  editor::RichEditorOptions editorOptions(bool post);
  void refresh(const std::vector<AiChoice>& entries);

  Json hubData_;
  std::unique_ptr<AiWriterState> state_;
  Gtk::Box* root_ = nullptr;
  Gtk::Box* columns_ = nullptr;
  Gtk::Container* kinds_ = nullptr;
  ui::NoteField* prompt_ = nullptr;
  Gtk::Box* referenceToggle_ = nullptr;
  ui::NoteField* reference_ = nullptr;
  Gtk::Box* choiceHeader_ = nullptr;
  Gtk::Box* cards_ = nullptr;
  Gtk::Box* writeRow_ = nullptr;
  Gtk::Label* error_ = nullptr;
  Gtk::Label* status_ = nullptr;
  Gtk::Box* resultButtons_ = nullptr;
  editor::RichEditor* editor_ = nullptr;
  bool postEditor_ = false;  // the editor shows the SEO tab
};

// The page's services through the account's scope.
AiWriterServices accountWriterServices(Scope& scope);

}  // namespace qv::ai
