// The sections of the task detail below its field rows, in their order: description, expected
// result, construction block, checklist, subtasks and attachments.
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/tasks/tasks_results_values.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_results_detected.h"
#include "app/tasks/tasks_ui_results_panel.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_ui_work_spec_editor.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// GTK centres a label's text by default; xalign 0 keeps a short note at the left edge when the
// section gives it more width than it needs.
Gtk::Label* mutedSectionNote(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::setLineHeight(*label, 1.4);
  return label;
}

// A section's action: a flat accent label, as small as the section's title.
Gtk::Button* sectionAction(const std::string& label, std::function<void()> action, bool enabled,
                           std::optional<char32_t> glyph = std::nullopt) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class("qv-icon-button");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (glyph) content->pack_start(*ui::makeIcon(*glyph, 13, "qv-fg-accent"), false, false);
  content->pack_start(*ui::makeText(label, 12.5, 500, "qv-fg-accent", true), false, false);
  button->add(*content);
  // The button's child is a box holding an icon and a text, not a plain label, so the accessible
  // name is set explicitly.
  setAccessible(*button, label, AccessibleRole::pushButton);
  // The function is tested at click time, so an empty one gives a button that does nothing instead
  // of throwing std::bad_function_call.
  button->signal_clicked().connect([action = std::move(action)] {
    if (action) action();
  });
  button->set_sensitive(enabled);
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

}  // namespace

// Returns the same panel for the same itemKey across rebuilds, so what the user has open inside it
// is not thrown away with the column. The factory makes the panel when the key has none yet;
// setInputs then runs for new and kept panels alike, which is how a kept one receives the current
// data.
ResultsPanel& TaskDetailPanel::keptResultsPanel(ResultsPanelInputs inputs) {
  auto& panel = keyed<ResultsPanel>("results|" + inputs.itemKey,
                                    [&inputs] { return Gtk::make_managed<ResultsPanel>(inputs); });
  // The key and the factory above still read inputs, so it can be moved only here; moving it
  // earlier would hand them an emptied value.
  panel.setInputs(std::move(inputs));
  return panel;
}

Gtk::Widget* TaskDetailPanel::taskResultsBlock(const TaskDetailValues& v) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->pack_start(*mutedSectionNote(v.work.describe()), false, false);
  const Json& work = memberOf(v.task, "work");
  // Work that is not an object is replaced by an empty one, so the panel receives an object either
  // way. The two rights stay separate: canWork follows canWorkTaskResults(), while canManage
  // follows the edit right.
  box->pack_start(keptResultsPanel(ResultsPanelInputs{.taskId = taskId(),
                                                      .itemKey = kTaskResultsKey,
                                                      .title = jsonTextForm(memberOf(v.task, "title")),
                                                      .item = work.is_object() ? work : Json::object(),
                                                      .completed = flagOf(work, "done"),
                                                      .canWork = v.canWorkTaskResults(),
                                                      .canManage = v.canEdit,
                                                      .approved = false,
                                                      .myId = v.myId}),
                  false, false);
  return box;
}

// Builds a new column on each call, and the packing order is the order on screen. v is only
// borrowed for the build, so handlers that run later copy what they need from it (description,
// work spec, project id) and reach the panel through this.
Gtk::Widget* TaskDetailPanel::buildSections(const TaskDetailValues& v) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Read once per build. Buttons made while an action runs are insensitive, and nothing here
  // enables them again, so they depend on a rebuild after the action ends.
  const bool enabled = !actionRunning();

  // Description.
  const std::string description = jsonTextForm(memberOf(v.task, "description"));
  Gtk::Widget* editDescription = nullptr;
  if (v.canEdit) {
    editDescription = sectionAction(translateText("Sửa"), [this, description] {
      // The optional is tested, not the text: no value writes nothing, while an empty string is a
      // value and is saved, which clears the description. whileAlive ties the answer to this
      // panel's lifetime, because the editor can finish after the panel has gone.
      editDescriptionHtml(*this, description, whileAlive(*this, [this](std::optional<std::string> html) {
                            // Saved as it stands, also unchanged.
                            if (html) updateFields(Json{{"description", *html}});
                          }));
    }, enabled, ui::glyph::edit);
  }
  column->pack_start(*Gtk::make_managed<DetailSection>(
                         translateText("Mô tả"),
                         Gtk::make_managed<ui::RichHtmlView>(description, mutedSectionNote(translateText("Chưa có mô tả"))),
                         std::nullopt, editDescription),
                     false, false);

  // Work the server matched to several items, waiting for a choice.
  if (v.resultsNeeded) column->pack_start(*Gtk::make_managed<DetectedResultsList>(taskId()), false, false);

  // The expected result of the task itself.
  if (!v.work.isPlainCheck() || (v.canEdit && v.taskType == "outcome")) {
    // Work with a result to reach is shown to readers and editors alike. A plain check appears
    // only for an editor of an "outcome" task, who needs a place to set a result; for a reader, or
    // for an editor of another task type, the section is skipped.
    Gtk::Widget* change = nullptr;
    if (v.canEdit) {
      // The spec is copied into the handler because the click comes long after v has gone. The
      // label follows the current state: set a result on a plain check, change it otherwise.
      change = sectionAction(translateText(v.work.isPlainCheck() ? "Đặt kết quả cần đạt" : "Đổi"), [this, work = v.work] {
        WorkSpecEditor::show(*this, work, translateText("Việc của task & kết quả cần đạt"),
                             whileAlive(*this, [this](std::optional<WorkSpec> spec) {
                               if (!spec) return;
                               // The message follows the spec that came back, not the one the
                               // editor started from: going from a measured result to a plain
                               // check reports that the task is ordinary work again.
                               updateFields(Json{{"work", spec->toParams()}},
                                            translateText(spec->isPlainCheck() ? "Task trở lại việc thường"
                                                                               : "Đã đặt kết quả cần đạt"));
                             }));
      }, enabled);
    }
    // Only the chosen branch is evaluated, so the kept results panel is neither created nor
    // updated for a plain check.
    Gtk::Widget* content =
        v.work.isPlainCheck()
            ? static_cast<Gtk::Widget*>(mutedSectionNote(translateText(
                  "Việc thường — hoàn thành bằng cách chuyển trạng thái. Đặt kết quả cần đạt để task tự ghi nhận việc đã làm.")))
            : taskResultsBlock(v);
    column->pack_start(*Gtk::make_managed<DetailSection>(translateText("Việc & kết quả của task"), content, std::nullopt,
                                                         change),
                       false, false);
  }

  // The construction block of a site task.
  if (v.taskType == "site") {
    // The site data sits beside the task in the answer, not inside it. Anything but an object is
    // passed on as a null Json, so the section still appears for a site task without data.
    const Json& site = memberOf(v.answer, "site_info");
    column->pack_start(*Gtk::make_managed<DetailSection>(translateText("Thi công"),
                                                         Gtk::make_managed<SiteInfoPanel>(site.is_object() ? site : Json())),
                       false, false);
  }

  // Packed without a condition and dereferenced at once, so buildChecklist must return a widget
  // even when the task has no checklist.
  column->pack_start(*buildChecklist(v), false, false);

  // Subtasks: a task with subtasks is a phase.
  const std::vector<Json> subtasks = mapListAt(v.answer, "subtasks");
  // A task that already belongs to a phase is not offered the add action, so this screen does not
  // let subtasks nest below subtasks. Subtasks that exist are still listed for it.
  const bool inPhase = memberOf(v.answer, "phase").is_object();
  if (!subtasks.empty() || (v.canEdit && !inPhase && !v.projectId.empty())) {
    Gtk::Widget* add = nullptr;
    if (v.canEdit && !inPhase) {
      // The project id is copied, while taskId_ is read from the panel at the click; it is passed
      // on as the parent of the new task.
      add = sectionAction(translateText("Thêm việc con"),
                          [this, projectId = v.projectId] { showCreateTaskDialog(*this, projectId, std::nullopt, taskId_); }, enabled,
                          ui::glyph::add);
    }
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    std::optional<std::string> hint;
    if (subtasks.empty()) {
      content->pack_start(*mutedSectionNote(translateText("Thêm việc con để biến công việc này thành một giai đoạn.")), false,
                          false);
    } else {
      const Json& progress = memberOf(v.answer, "progress");
      hint = subtaskCountText(subtasks, progress);
      // progress is a percentage and the bar takes a fraction: 45 gives a bar at 0.45 and a
      // tooltip saying 45%. A missing or non-numeric value counts as 0.
      const double pct = numberOf(progress).value_or(0);
      auto* bar = buildDetailProgressBar(pct / 100.0, 0xFF4F46E5, 4);
      const std::string basis = jsonTextForm(memberOf(v.answer, "progress_basis"));
      // The tooltip names how the percentage was worked out; without a basis in the answer it says
      // the average of the subtasks.
      bar->set_tooltip_text(translateText("Tiến độ gộp {progress}% — {p}",
                                          {{"progress", formatQuantity(Json(pct))},
                                           {"p", basis.empty() ? translateText("trung bình các công việc con") : basis}}));
      bar->set_margin_bottom(4);
      content->pack_start(*bar, false, false);
      for (const Json& subtask : subtasks) {
        auto* row = Gtk::make_managed<TaskRow>();
        row->show(subtask, TaskRowOptions{});
        content->pack_start(*row, false, false);
      }
    }
    column->pack_start(*Gtk::make_managed<DetailSection>(translateText("Việc con trong giai đoạn"), content, hint, add),
                       false, false);
  }

  // Attachments.
  const std::vector<Json> attachments = mapListAt(v.task, "attachments");
  // Without attachments the whole section is left out; there is no placeholder note as there is
  // for the description.
  if (!attachments.empty()) {
    auto* wrap = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const Json& attachment : attachments) {
      auto* chip = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 6,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; }, ui::Padding{8, 4, 10, 4});
      chip->content().pack_start(*ui::makeIcon(ui::glyph::attachment, 13, "qv-fg-muted"), false, false);
      // An attachment without a usable name still gets a chip, labelled with the generic word for
      // a file, so the number of chips matches the count in the section's hint.
      chip->content().pack_start(*ui::makeText(attachmentName(attachment).value_or(translateText("Tệp")), 12, 400,
                                               "qv-fg-text", true),
                                 false, false);
      wrap->add(*chip);
    }
    column->pack_start(*Gtk::make_managed<DetailSection>(translateText("Tệp đính kèm"), wrap,
                                                         std::to_string(attachments.size())),
                       false, false);
  }
  return column;
}

}  // namespace qv::tasks
