/*
 * Builds a modal form around a shared checklist item and answers true for saved, false otherwise.
 * The title field writes into the item on each edit, and the line editor works on the same item,
 * so the answer tells the caller whether to use the item and does not undo the edits. Saving by
 * button or by Enter depends on one condition, a title that is not blank after trimming.
 */
#include "app/tasks/tasks_ui_checklist_item_dialog.h"

#include <gtkmm/box.h>

#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_ui_checklist_line_editor.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

using ui::translateText;

namespace {
constexpr int kItemDialogWidth = 460;
}

ChecklistItemDialog::ChecklistItemDialog(Gtk::Window* parent, std::shared_ptr<ChecklistDraftItem> item,
                                         const std::string& projectId, std::optional<Json> defaultApprover, Done done)
    : AnswerDialog(std::move(done), false), item_(std::move(item)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Mục checklist"), AccessibleRole::dialog);
  // The header and footer bands every form dialog has, around the item's fields.
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->set_size_request(kItemDialogWidth, -1);
  root->pack_start(*ui::buildDialogHeader(ui::glyph::checklist, translateText("Mục checklist"), std::nullopt,
                                          [this] { finish(false); })
                        .band,
                   false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_start(22);
  column->set_margin_end(22);
  column->set_margin_top(18);
  column->set_margin_bottom(20);
  root->pack_start(*column, false, false);

  title_.set_text(item_->title);
  column->pack_start(*ui::buildFormTextField(title_, translateText("Nội dung")), false, false);
  // An empty project id becomes "no project" for the line editor. Its change callback does
  // nothing, as the caller only hears of the outcome through the answer.
  auto* line = Gtk::make_managed<ChecklistLineEditor>(
      item_, projectId.empty() ? std::nullopt : std::optional<std::string>(projectId), std::move(defaultApprover),
      [] {});
  column->pack_start(*line, false, false);

  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Lưu"), [this] { finish(false); },
      [this] {
        // Tested again here, so a confirm that arrives by another way than a sensitive button
        // cannot save a blank title.
        if (!trimmedText(title_.get_text()).empty()) finish(true);
      });
  // Has to be set before follow() runs, which uses the button.
  save_ = buttons.confirm;
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->get_style_context()->add_class("qv-dialog-footer");
  buttons.row->set_hexpand(true);
  footer->pack_start(*buttons.row, true, true);
  root->pack_start(*footer, false, false);
  // The item receives the text as typed; trimming serves only the test, so "   " disables saving.
  auto follow = [this] {
    item_->title = title_.get_text();
    save_->set_sensitive(!trimmedText(item_->title).empty());
  };
  title_.signal_changed().connect(follow);
  title_.signal_activate().connect([this] {
    if (save_->get_sensitive()) finish(true);
  });
  // The initial text was set before the signal was connected, so the button's first state is
  // worked out by hand.
  follow();
  add(*root);
  show_all();
  title_.grab_focus();
}

// Covers a dialog that is destroyed before either button has finished it.
ChecklistItemDialog::~ChecklistItemDialog() { answerIfUnfinished(); }

ChecklistItemDialog* showChecklistItemDialog(Gtk::Widget& context, std::shared_ptr<ChecklistDraftItem> item,
                                             const std::string& projectId, std::optional<Json> defaultApprover,
                                             std::function<void(bool saved)> done) {
  // Null when context is not inside a window, as the topmost widget is then something else.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new ChecklistItemDialog(parent, std::move(item), projectId, std::move(defaultApprover), std::move(done));
  // The dialog is a toplevel of its own, outside context's widget tree, so the scope is attached
  // to it. This happens after construction, so the constructor cannot rely on it.
  if (Scope* scope = taskScopeOf(context)) rememberTaskScope(*dialog, *scope);
  return dialog;
}

}  // namespace qv::tasks
