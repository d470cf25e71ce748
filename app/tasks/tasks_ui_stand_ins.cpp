/*
 * Shows simple placeholders for the task detail pane and the create dialogs. The create-task
 * dialog already runs the real people and work pickers: its body is built from a shared Picked
 * record, and each picker writes its result there and asks for a rebuild. Confirming a dialog here
 * sends nothing and reports no message. The detail pane closes through the callback it was given
 * or, without one, by clearing the selected task in its scope.
 */
#include "app/tasks/tasks_ui_stand_ins.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/tasks/tasks_people_pick.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/tasks/tasks_ui_work_spec_editor.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

using ui::translateText;

TaskDetailPanel::TaskDetailPanel(std::string taskId, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), taskId_(std::move(taskId)) {
  get_style_context()->add_class("qv-bg-surface");
  set_margin_start(20);
  set_margin_end(20);
  set_margin_top(16);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Reads the member, not the parameter, which the initializer list has already moved from.
  auto* title = ui::makeText(translateText("Công việc #{id}", {{"id", taskId_}}), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  auto* close = ui::buildCompactActionButton(translateText("Đóng"), {}, false, ui::glyph::close);
  // The callback is moved into the click handler, which becomes its sole owner. Nothing of the
  // panel is touched after onClose() returns, because the callback may have removed the panel.
  close->signal_clicked().connect([this, onClose = std::move(onClose)] {
    if (onClose) {
      onClose();
      return;
    }
    // Clearing the selection is the counterpart of TaskRow::open(), which sets it.
    if (Scope* scope = scopeAround(*this); scope && !scope->disposed()) scope->set(selectedTaskIdProvider, std::nullopt);
  });
  header->pack_end(*close, false, false);
  pack_start(*header, false, false);
  auto* note = ui::makeText(translateText("Chi tiết công việc sắp ra mắt"), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  pack_start(*note, false, false);
  setAccessible(*this, translateText("Chi tiết công việc"), AccessibleRole::panel);
}

namespace {

// The confirm handler calls done() straight away with no message, so the one action the dialog
// offers is to close. The body builder ignores the rebuild function it gets, as the note never
// changes.
void showStandInDialog(Gtk::Widget& context, const std::string& title, char32_t glyph) {
  ui::FormDialogOptions options;
  options.confirmLabel = translateText("Đóng");
  options.width = 480;
  ui::showFormDialog(
      context,
      [](std::function<void()>) -> Gtk::Widget* {
        auto* note = ui::makeText(translateText("Sắp ra mắt"), 13, 400, "qv-fg-muted");
        note->set_xalign(0);
        return note;
      },
      glyph, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, title, options);
}

}  // namespace

// projectId is copied into the builder and on into the people picker, because both run after this
// function may have returned.
void showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId) {
  // Until the whole form comes: who does the task and its kind of work, through the pickers the
  // form will use.
  struct Picked {
    std::vector<Json> people;
    WorkSpec work;
  };
  // The choices live outside the body because every rebuild makes a new body. The builder, the
  // click handlers and the picker callbacks all share this record, and it lasts until the last of
  // them is gone.
  auto picked = std::make_shared<Picked>();
  ui::FormDialogOptions options;
  options.confirmLabel = translateText("Đóng");
  options.width = 480;
  ui::FormDialog* dialog = ui::showFormDialog(
      context,
      [picked, projectId](std::function<void()> rebuild) -> Gtk::Widget* {
        auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        FormPickerFieldOptions peopleField;
        peopleField.leadingIcon = ui::glyph::members;
        peopleField.accessibleName = translateText("Người xử lý");
        auto* people = Gtk::make_managed<FormPickerField>(
            Gtk::make_managed<PeopleNamesText>(picked->people, translateText("Chưa giao")),
            [body, picked, projectId, rebuild] {
              PeoplePick pick;
              // The picker opens with the people chosen so far already ticked, so confirming
              // without a change gives the same people back.
              for (const Json& person : picked->people) pick.selectedIds.insert(personIdText(person));
              pick.title = translateText("Người xử lý");
              pick.projectId = projectId;
              // The callback captures picked and rebuild but not body, since a rebuild replaces
              // the body it was opened from.
              pickPeople(*body, pick, [picked, rebuild](PickedPeople chosen) {
                // No value means the picker was cancelled and the earlier choice stays. An empty
                // list is a real answer and clears the people.
                if (!chosen) return;
                picked->people = *chosen;
                // The field's text was fixed when the body was built, so the new names show up
                // after a rebuild. The choice has to be stored before it.
                rebuild();
              });
            },
            peopleField);
        body->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Người xử lý")), false, false);
        body->pack_start(*people, false, false);
        body->pack_start(*ui::buildFormGap(), false, false);
        FormPickerFieldOptions workField;
        workField.leadingIcon = ui::glyph::cardChecklist;
        workField.accessibleName = translateText("Việc của task & kết quả cần đạt");
        auto* kindText = ui::makeText(picked->work.describe(), 13, 400, "qv-fg-text", true);
        kindText->set_xalign(0);
        auto* work = Gtk::make_managed<FormPickerField>(
            kindText,
            [body, picked, rebuild] {
              WorkSpecEditor::show(*body, picked->work, translateText("Việc của task & kết quả cần đạt"),
                                   [picked, rebuild](std::optional<WorkSpec> spec) {
                                     // As with the people, a cancelled editor leaves the earlier
                                     // work spec in place.
                                     if (!spec) return;
                                     picked->work = *spec;
                                     rebuild();
                                   });
            },
            workField);
        body->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Việc của task & kết quả cần đạt")), false,
                         false);
        body->pack_start(*work, false, false);
        auto* note = ui::makeText(translateText("Các mục khác của công việc sắp ra mắt"), 12.5, 400, "qv-fg-muted");
        note->set_xalign(0);
        note->set_margin_top(14);
        body->pack_start(*note, false, false);
        return body;
      },
      ui::glyph::tasks, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); },
      translateText("Tạo công việc"), options);
  // The dialog is a window of its own with no view around its widgets. Remembering the scope lets
  // a later lookup from inside it find the one its opener worked in.
  if (Scope* scope = taskScopeOf(context); scope && dialog) rememberTaskScope(*dialog, *scope);
}

void showCreateProjectDialog(Gtk::Widget& context) {
  showStandInDialog(context, translateText("Tạo dự án"), ui::glyph::cardProject);
}

}  // namespace qv::tasks
