// The project choice of the create-task form: a picker field showing the chosen project's avatar
// and name, which opens a scrolling menu of the open projects, each with its avatar and name.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/popover.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_ui_form_pieces.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class ProjectMenuField : public Gtk::Box {
 public:
  // projects: maps with "id", "name", "color" and "icon"; chosenId: the shown one, if any.
  ProjectMenuField(std::vector<Json> projects, const std::optional<std::string>& chosenId,
                   std::function<void(const std::string& id)> onChosen);
  ~ProjectMenuField() override;
  FormPickerField& field() { return *field_; }
  // The open menu, or none.
  Gtk::Popover* menu() const;
  // The entries of the open menu, in the projects' order.
  const std::vector<Gtk::Widget*>& entries() const { return entries_; }
  void toggleMenu();

 private:
  Gtk::Widget* buildList();

  std::vector<Json> projects_;
  std::optional<std::string> chosenId_;
  std::function<void(const std::string&)> onChosen_;
  FormPickerField* field_ = nullptr;
  std::vector<Gtk::Widget*> entries_;
  AttachedPopover menu_;
};

}  // namespace qv::tasks
