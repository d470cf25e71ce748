// The dialog that makes or edits a block of call-to-action buttons: the live preview on white,
// one card per button (kind, label, link, colour, new tab), the add menu and the block's style,
// size, corners and placement. Saving needs one usable button.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <map>
#include <optional>

#include "app/editor/blocks/editor_blocks_cta_dialog_state.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_rich_field.h"

namespace qv::editor {

struct CtaDialogResult {
  std::optional<CtaBlock> block;  // none when the block is removed
  bool removed = false;
};

using CtaContactsLoader = std::function<void(std::function<void(std::map<std::string, std::string>)>)>;

class CtaDialog : public ui::AnswerDialog<std::optional<CtaDialogResult>> {
 public:
  CtaDialog(Gtk::Window* parent, const CtaContactsLoader& loadContacts, const ui::RichEditorTheme& theme,
            std::optional<CtaBlock> existing, Done done);
  ~CtaDialog() override;
  const CtaDialogState& state() const { return state_; }
  Gtk::Label& errorNote() { return *error_; }

 private:
  void rebuild();
  void refreshPreview();
  Gtk::Widget* buttonCard(std::size_t row);
  Gtk::Widget* textField(const std::string& text, const std::string& name, ui::EditorDialogFieldOptions options,
                         std::function<void(const std::string&)> store);
  void save();

  CtaDialogState state_;
  ui::RichEditorTheme theme_;
  Gtk::Box* body_ = nullptr;
  Gtk::Box* preview_ = nullptr;
  Gtk::Label* error_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void showCtaDialog(Gtk::Widget& context, const CtaContactsLoader& loadContacts, const ui::RichEditorTheme& theme,
                   std::optional<CtaBlock> existing, std::function<void(std::optional<CtaDialogResult>)> done);

}  // namespace qv::editor
