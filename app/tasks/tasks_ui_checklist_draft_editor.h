// The checklist block of the create-task form: one row per line (its place, drag handle, title,
// chips and remove button), reordered by dragging the handle, and the quick-add field below.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_checklist_draft.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::tasks {

class ChecklistLineEditor;

class ChecklistDraftRow : public Gtk::Box {
 public:
  ChecklistDraftRow(int index, std::shared_ptr<ChecklistDraftItem> item, std::optional<std::string> projectId,
                    std::optional<Json> defaultApprover, std::function<void()> onChanged, std::function<void()> onDelete);
  void setIndex(int index);
  Gtk::EventBox& handle() { return handle_; }
  Gtk::Entry& titleField() { return title_; }
  ChecklistLineEditor& lineEditor() { return *line_; }
  const std::shared_ptr<ChecklistDraftItem>& item() const { return item_; }

 private:
  std::shared_ptr<ChecklistDraftItem> item_;
  Gtk::EventBox handle_;
  Gtk::Label* position_ = nullptr;
  Gtk::Entry title_;
  ChecklistLineEditor* line_ = nullptr;
};

class ChecklistDraftEditor : public Gtk::Box {
 public:
  // lines belongs to the caller and outlives the editor; it is changed in place.
  ChecklistDraftEditor(ChecklistDraftList& lines, std::optional<std::string> projectId,
                       std::optional<Json> defaultApprover, std::function<void()> onChanged);
  Gtk::Entry& quickAdd() { return quickAdd_; }
  // The rows in their shown order.
  std::vector<ChecklistDraftRow*> rows() const;
  // Shows the list's lines again, keeping the rows of lines still there.
  void sync();

 private:
  void changed();
  void addFromQuickField();
  void startDrag(ChecklistDraftRow& row, double rootY);
  void dragTo(double rootY);
  void drop();

  ChecklistDraftList& lines_;
  std::optional<std::string> projectId_;
  std::optional<Json> defaultApprover_;
  std::function<void()> onChanged_;
  Gtk::Box rowsBox_;
  Gtk::Entry quickAdd_;
  std::map<const ChecklistDraftItem*, ChecklistDraftRow*> rowOf_;
  // While a row is dragged: where it started, the rows' middles then, the slot it would drop in.
  std::optional<std::size_t> dragFrom_;
  std::vector<double> middles_;
  std::size_t dragSlot_ = 0;
};

}  // namespace qv::tasks
