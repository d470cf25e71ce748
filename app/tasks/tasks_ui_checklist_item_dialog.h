// The dialog that edits one item of a task's checklist: its text and, below it, the line's
// chips (kind of work, assignee, due, approval, approver). It changes the item in place and
// answers whether the user saved; nothing here calls the server.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class ChecklistItemDialog : public ui::AnswerDialog<bool> {
 public:
  // projectId empty: the people pickers offer everyone. defaultApprover: the task's reviewer.
  ChecklistItemDialog(Gtk::Window* parent, std::shared_ptr<ChecklistDraftItem> item, const std::string& projectId,
                      std::optional<Json> defaultApprover, Done done);
  ~ChecklistItemDialog() override;
  Gtk::Entry& titleField() { return title_; }
  Gtk::Button* saveButton() const { return save_; }

 private:
  std::shared_ptr<ChecklistDraftItem> item_;
  Gtk::Entry title_;
  Gtk::Button* save_ = nullptr;
};

// Opens the dialog over context's window; done(true) once saved, with item changed.
ChecklistItemDialog* showChecklistItemDialog(Gtk::Widget& context, std::shared_ptr<ChecklistDraftItem> item,
                                             const std::string& projectId, std::optional<Json> defaultApprover,
                                             std::function<void(bool saved)> done);

}  // namespace qv::tasks
