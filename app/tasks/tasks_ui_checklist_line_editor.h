// The chips under a checklist line's text: its kind of work, assignee, due, approval and
// approver. They change the line in place and tell the owner; nothing here calls the server.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class WrapRow;
}

namespace qv::tasks {

// One chip: active ones are tinted in their colour (the accent without one).
class ChecklistChip : public ui::HoverRegion {
 public:
  ChecklistChip(Gtk::Widget* content, const std::string& name, bool active, std::optional<ui::AppColor> colour,
                std::function<void()> onTap, std::function<void()> onClear = {});
  bool active() const { return active_; }
  std::optional<ui::AppColor> colour() const { return colour_; }
  Gtk::Widget* clearButton() const { return clear_; }

 private:
  bool active_;
  std::optional<ui::AppColor> colour_;
  Gtk::Widget* clear_ = nullptr;
};

class ChecklistLineEditor : public Gtk::Box {
 public:
  // defaultApprover: who approves when approval is switched on without an approver.
  ChecklistLineEditor(std::shared_ptr<ChecklistDraftItem> item, std::optional<std::string> projectId,
                      std::optional<Json> defaultApprover, std::function<void()> onChanged);
  // Shows the item's values again.
  void refresh();
  ChecklistChip* kindChip() const { return kind_; }
  ChecklistChip* assigneeChip() const { return assignee_; }
  ChecklistChip* dueChip() const { return due_; }
  ChecklistChip* approvalChip() const { return approval_; }
  ChecklistChip* approverChip() const { return approver_; }

 private:
  void changed();
  void pickPerson(bool approver);

  std::shared_ptr<ChecklistDraftItem> item_;
  std::optional<std::string> projectId_;
  std::optional<Json> defaultApprover_;
  std::function<void()> onChanged_;
  ui::WrapRow* row_ = nullptr;
  ChecklistChip* kind_ = nullptr;
  ChecklistChip* assignee_ = nullptr;
  ChecklistChip* due_ = nullptr;
  ChecklistChip* approval_ = nullptr;
  ChecklistChip* approver_ = nullptr;
};

}  // namespace qv::tasks
