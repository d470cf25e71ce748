// The task detail's checklist: its rows, the add field, and the actions behind them. Every
// action reads the task afresh first and finds its item by "id", so a colleague's change since
// the panel loaded is neither undone nor mistaken for the intended item.
#include <gtkmm/entry.h>

#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_checklist_actions.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_checklist_item_dialog.h"
#include "app/tasks/tasks_ui_checklist_item_row.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_result_dialogs.h"
#include "app/tasks/tasks_ui_results_panel.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "app/tasks/tasks_labels.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// An approval is offered while the item is pending, to an admin or to the approver it names. The
// test for an empty myId matters: without it, a user whose id is unknown would match an item whose
// approver id also reads as empty text.
bool mayApprove(const TaskDetailValues& v, const Json& item) {
  return checklistApproval(item) == ChecklistApproval::pending &&
         (v.admin || (!v.myId.empty() && idText(memberOf(item, "approver_id")) == v.myId));
}

// index is the item's position in the checklist of these same values, since workableIndices holds
// positions and not ids. A position taken from an older load may point at another item.
bool mayTick(const TaskDetailValues& v, int index) {
  return v.canEdit || v.canEditChecklist || v.workableIndices.count(index) > 0;
}

}  // namespace

// Builds the results area under one item, or gives nullptr, which buildChecklist hands on to the
// row as it is.
Gtk::Widget* TaskDetailPanel::itemResults(const TaskDetailValues& v, const Json& item, int index) {
  const std::string id = idText(memberOf(item, "id"));
  // A plain tick has no results, and results are filed by the item's id.
  if (WorkSpec::fromJson(item).isPlainCheck() || id.empty()) return nullptr;
  // Working and managing are separate rights here: canWork is decided for this item, while
  // canManage follows the right to edit the whole task.
  return &keptResultsPanel(ResultsPanelInputs{.taskId = taskId(),
                                              .itemKey = id,
                                              .title = jsonTextForm(memberOf(item, "title")),
                                              .item = item,
                                              .completed = flagOf(item, "completed"),
                                              .canWork = v.canWorkChecklistItem(item, index),
                                              .canManage = v.canEdit,
                                              .approved = checklistApproval(item) == ChecklistApproval::approved,
                                              .myId = v.myId});
}

// Turns the loaded values into the section: progress bar, one row per item, then the add field or
// the empty text. The row callbacks outlive v, so they capture copies of the item, its index and
// the rights they need.
Gtk::Widget* TaskDetailPanel::buildChecklist(const TaskDetailValues& v) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::size_t done = 0;
  for (const Json& item : v.checklist) done += flagOf(item, "completed") ? 1 : 0;
  // An empty list gets no bar, which also keeps the division from being 0 / 0. With 2 of 5 items
  // completed the bar gets 0.4 and the section's hint reads "2/5".
  if (!v.checklist.empty()) {
    auto* bar = buildDetailProgressBar(static_cast<double>(done) / static_cast<double>(v.checklist.size()), 0xFF16A34A, 4);
    bar->set_margin_bottom(6);
    content->pack_start(*bar, false, false);
  }
  for (std::size_t i = 0; i < v.checklist.size(); ++i) {
    const Json& item = v.checklist[i];
    const int index = static_cast<int>(i);
    ChecklistItemRowActions actions;
    // item and index describe the row as it was drawn. They serve to find the item again in the
    // fresh task and are not sent to the server as they stand.
    actions.onToggle = whileAlive(*this, [this, item, index, mayWork = v.canWorkChecklistItem(item, index)](bool completed) {
      toggleChecklistItem(item, index, completed, mayWork);
    });
    actions.onDelete = whileAlive(*this, [this, item, index] { removeChecklistItem(item, index); });
    actions.onApprove = whileAlive(*this, [this, item, index] { approveChecklistItem(item, index); });
    actions.onReject = whileAlive(*this, [this, item, index] { rejectChecklistItem(item, index); });
    // Without the right to edit, onEdit stays an empty function.
    if (v.canEdit) actions.onEdit = whileAlive(*this, [this, item, index] { editChecklistItem(item, index); });
    content->pack_start(*Gtk::make_managed<ChecklistItemRow>(itemResults(v, item, index), item, mayTick(v, index),
                                                              v.canEdit, mayApprove(v, item), std::move(actions)),
                        false, false);
  }
  if (v.canEdit) {
    // Enter is wired inside the factory, so an entry gets its handler once, when it is made.
    // Connected outside, an entry handed back by a later build would collect handlers, and one
    // Enter would add the title several times.
    Gtk::Entry& add = keyed<Gtk::Entry>("checklist-add", [this] {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->signal_activate().connect([this, entry] { addChecklistItem(entry->get_text()); });
      return entry;
    });
    // Remembered so that addChecklistItem can clear the field after its save was answered.
    checklistAdd_ = &add;
    ui::FormTextFieldOptions options;
    options.prefixGlyph = ui::glyph::add;
    options.hint = translateText("Thêm mục, Enter để lưu");
    auto* field = ui::buildFormTextField(add, "", options);
    field->set_margin_top(6);
    content->pack_start(*field, false, false);
  } else {
    // No add field in this build, so the pointer is dropped; addChecklistItem tests it before
    // touching the entry.
    checklistAdd_ = nullptr;
    if (v.checklist.empty()) {
      auto* none = ui::makeText(translateText("Không có checklist"), 12.5, 400, "qv-fg-muted");
      none->set_xalign(0);
      content->pack_start(*none, false, false);
    }
  }
  // The rows and the add field are blocked together while an action runs. withFreshTask calls
  // markDirty both when it raises its flag and when the answer lowers it, so the section follows
  // both changes.
  content->set_sensitive(!actionRunning());
  return Gtk::make_managed<DetailSection>(
      "Checklist", content,
      v.checklist.empty() ? std::nullopt
                          : std::optional<std::string>(std::to_string(done) + "/" + std::to_string(v.checklist.size())));
}

// Loads the task again and hands the derived values to fresh. Only one such read runs at a time: a
// call made while the flag is up returns without a message and fresh is not called. On a failed
// load the error is shown and fresh is dropped too.
void TaskDetailPanel::withFreshTask(std::function<void(const TaskDetailValues&)> fresh) {
  Scope* s = findScope();
  if (!s || s->disposed() || *running_) return;
  *running_ = true;
  markDirty();
  const Json me = memberOf(bootstrap(), "me");
  // The callback holds its own copies of alive_ and running_, because the answer may come after
  // the panel is gone. It lowers the flag through its copy first and touches the panel's members
  // only after the alive check.
  auto answered = [this, alive = alive_, running = running_, me, fresh = std::move(fresh)](server::Outcome outcome) {
    *running = false;
    if (!*alive) return;
    markDirty();
    if (!outcome.ok()) {
      ui::showSnack(*this, server::errorText(*outcome.failure));
      return;
    }
    // The flag is already down at this point. Were it still up, a withFreshTask started from
    // inside fresh would return at once.
    fresh(TaskDetailValues::derive(outcome.value, me));
  };
  try {
    // The call may throw instead of answering. The handler below then lowers the flag itself, as
    // otherwise each later action would be turned away.
    callTaskApi(*s, "task", Json{{"task_id", taskId_}}, std::move(answered));
  } catch (const std::exception& error) {
    *running_ = false;
    ui::showSnack(*this, error.what());
    markDirty();
  }
}

// Finds the clicked item in the fresh checklist and passes on its position there. Say a row was
// drawn at 3 and a colleague has since removed the item at 0: found gets 2, and 2 is what the
// actions send.
void TaskDetailPanel::withFreshChecklistItem(const Json& item, int index,
                                             std::function<void(const TaskDetailValues&, int)> found) {
  withFreshTask([this, item, index, found = std::move(found)](const TaskDetailValues& fresh) {
    // The clamp comes before the cast, since -1 cast to std::size_t would become the largest
    // possible position instead of 0.
    const auto at = findChecklistItem(fresh.checklist, item, static_cast<std::size_t>(std::max(index, 0)));
    // The item is gone from the fresh list, so nothing is sent; the user is told and a refresh is
    // requested.
    if (!at) {
      ui::showSnack(*this, translateText("Mục checklist đã thay đổi — đã tải lại"));
      if (Scope* s = findScope(); s && !s->disposed()) bumpTaskRefresh(*s);
      return;
    }
    found(fresh, static_cast<int>(*at));
  });
}

// completed is the state the user asked for, not a flip of the current one. What a tick leads to
// is decided on the fresh item, so an item whose kind of work changed since it was drawn is
// handled by its new kind.
void TaskDetailPanel::toggleChecklistItem(const Json& item, int index, bool completed, bool mayWork) {
  withFreshChecklistItem(item, index, [this, completed, mayWork](const TaskDetailValues& fresh, int at) {
    const Json& current = fresh.checklist[static_cast<std::size_t>(at)];
    const WorkSpec spec = WorkSpec::fromJson(current);
    switch (planChecklistTick(current, completed, mayWork)) {
      case ChecklistTick::measuredHint:
        ui::showSnack(*this, translateText(spec.kind == "inspect"
                                               ? "Mục nghiệm thu: bấm «Ghi nghiệm thu» ở dòng dưới, ghi «đạt» kèm ảnh để hoàn thành."
                                               : "Mục khối lượng: bấm «Ghi khối lượng» ở dòng dưới; đủ khối lượng kế hoạch thì mục tự hoàn thành."));
        return;
      case ChecklistTick::notMine:
        ui::showSnack(*this, translateText(
                                 "Mục này không giao cho bạn — người được giao nhập kết quả thì mục tự hoàn thành."));
        return;
      // The item wants a result instead of a tick. The unit for the dialog comes from the action
      // catalogue and stays empty when the catalogue has no value or does not know the action.
      case ChecklistTick::enterResult: {
        std::string unit;
        if (Scope* s = findScope(); s && !s->disposed()) {
          const MapListLoad catalogue = s->read(actionCatalogProvider);
          if (catalogue.value) {
            Json list = Json::array();
            for (const Json& entry : *catalogue.value) list.push_back(entry);
            if (const auto action = findCatalogAction(list, spec.action)) unit = jsonTextForm(memberOf(*action, "unit"));
          }
        }
        // Copied because current points into the fresh values, which are not kept once this
        // callback returns, while the dialog answers later.
        const std::string itemId = idText(memberOf(current, "id"));
        // The item is not ticked here: the server completes it once its results reach the target.
        showResultEntryDialog(*this,
                              ResultEntryRequest{.isAction = spec.kind == "action",
                                                 .title = jsonTextForm(memberOf(current, "title")),
                                                 .unit = unit},
                              whileAlive(*this, [this, itemId](std::optional<Json> result) {
                                if (!result) return;
                                // The result is filed by the item's id and not by position, so the
                                // list may shift while the dialog is open.
                                runTaskAction("result_add",
                                              Json{{"item_id", itemId},
                                                   {"value", memberOf(*result, "value")},
                                                   {"link", memberOf(*result, "link")},
                                                   {"note", memberOf(*result, "note")}},
                                              translateText("Đã ghi kết quả"));
                              }));
        return;
      }
      case ChecklistTick::toggle:
        // at is the position in the list just read, which may differ from the row's index.
        runTaskAction("checklist_toggle", Json{{"index", at}, {"completed", completed}}, std::nullopt);
        return;
    }
  });
}

void TaskDetailPanel::approveChecklistItem(const Json& item, int index) {
  withFreshChecklistItem(item, index, [this](const TaskDetailValues&, int at) {
    runTaskAction("checklist_approve", Json{{"index", at}}, translateText("Đã duyệt mục"));
  });
}

// The reason is asked for first and the task read afterwards, so time spent typing does not age
// the position that is sent.
void TaskDetailPanel::rejectChecklistItem(const Json& item, int index) {
  TextAsk ask{.title = translateText("Từ chối mục checklist"),
              .hint = translateText("Lý do (người làm sẽ nhận được)"),
              .confirmLabel = translateText("Từ chối"),
              .lines = 3,
              .width = 420,
              .glyph = ui::glyph::cardRejected};
  askText(*this, std::move(ask), whileAlive(*this, [this, item, index](std::optional<std::string> typed) {
            if (!typed) return;
            const std::string reason = trimmedText(*typed);
            // A reason of spaces alone counts as missing. The user is told, no request goes out,
            // and the rejection has to be started again from the row.
            if (reason.empty()) {
              ui::showSnack(*this, translateText("Vui lòng nhập lý do từ chối"));
              return;
            }
            withFreshChecklistItem(item, index, [this, reason](const TaskDetailValues&, int at) {
              runTaskAction("checklist_reject", Json{{"index", at}, {"reason", reason}},
                            translateText("Đã từ chối mục"));
            });
          }));
}

void TaskDetailPanel::removeChecklistItem(const Json& item, int index) {
  withFreshChecklistItem(item, index, [this](const TaskDetailValues& fresh, int at) {
    // The checklist is saved as a whole list, so it is built from the fresh one. Built from the
    // list on screen, it would put back items a colleague had removed.
    updateFields(Json{{"checklist", checklistWithout(fresh.checklist, static_cast<std::size_t>(at))}});
  });
}

// The dialog is filled from the answer already loaded, so it opens without a request. The task is
// read again only after the user saved.
void TaskDetailPanel::editChecklistItem(const Json& item, int index) {
  const std::optional<Json> answer = loadedAnswer();
  if (!answer) return;
  const Json& task = memberOf(*answer, "task");
  // The kind editor offers the site kinds by this task's type, not by what a form chose last.
  if (Scope* s = findScope(); s && !s->disposed()) {
    // The user is left out of derive because just the task type is read from the result.
    s->set(siteTaskModeProvider, TaskDetailValues::derive(*answer, Json()).taskType == "site");
  }
  // Shared between the dialog, which edits it, and the callback, which reads it after this method
  // has returned.
  auto draft = std::make_shared<ChecklistDraftItem>(ChecklistDraftItem::fromJson(item));
  const Json& reviewer = memberOf(task, "quality_inspector");
  showChecklistItemDialog(
      *this, draft, idText(memberOf(task, "project_id")),
      reviewer.is_object() ? std::optional<Json>(reviewer) : std::nullopt,
      whileAlive(*this, [this, item, index, draft](bool saved) {
        if (!saved) return;
        // Checked before the fresh read: a draft that needs approval but names no approver is not
        // sent.
        if (draft->needsApproval && !draft->approver) {
          ui::showSnack(*this, translateText("Mục cần duyệt phải có người duyệt"));
          return;
        }
        withFreshChecklistItem(item, index, [this, draft](const TaskDetailValues& fresh, int at) {
          updateFields(Json{{"checklist", checklistWithEdited(fresh.checklist, static_cast<std::size_t>(at), *draft)}},
                       translateText("Đã cập nhật mục checklist"));
        });
      }));
}

// Adds an item from a title alone, at the position checklistWithAdded gives it in the fresh list.
// Enter on a blank field does nothing.
void TaskDetailPanel::addChecklistItem(const std::string& text) {
  const std::string title = trimmedText(text);
  if (title.empty()) return;
  withFreshTask([this, title](const TaskDetailValues& fresh) {
    // Sent through runTaskAction directly because the outcome is needed to decide whether the
    // field is cleared.
    runTaskAction("update", Json{{"fields", Json{{"checklist", checklistWithAdded(fresh.checklist, title)}}}},
                  std::nullopt, [this, title](bool ok) {
                    // The typed text stays when the save failed, or when it changed meanwhile.
                    if (ok && checklistAdd_ && trimmedText(checklistAdd_->get_text()) == title) checklistAdd_->set_text("");
                  });
  });
}

}  // namespace qv::tasks
