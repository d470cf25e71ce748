// The project choice of the create-task form: a picker field showing the chosen project's avatar
// and name, which opens a scrolling menu of the open projects, each with its avatar and name.
// While the projects load the menu says so; after a failure it shows the error and "Thử lại".
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/popover.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class ProjectMenuField : public Gtk::Box {
 public:
  // projects: maps with "id", "name", "color" and "icon", or their load's state; chosenId: the
  // shown one, if any; onRetry: what "Thử lại" runs after a failed load.
  ProjectMenuField(const MapListLoad& projects, const std::optional<std::string>& chosenId,
                   std::function<void(const std::string& id)> onChosen, std::function<void()> onRetry = {});
  ~ProjectMenuField() override;
  FormPickerField& field() { return *field_; }
  // The open menu, or none.
  Gtk::Popover* menu() const;
  // The entries of the open menu, in the projects' order.
  const std::vector<Gtk::Widget*>& entries() const { return entries_; }
  void toggleMenu();
  // Opens the menu once the field is on screen: for a field built again while its menu was open.
  void openWhenShown();
  // Whether the menu is open, or opens once the field shows.
  bool menuWanted() const;

 private:
  Gtk::Widget* buildList();
  Gtk::Widget* buildState();
  void reopen();

  std::vector<Json> projects_;
  bool loading_ = false;
  bool reopening_ = false;
  bool shown_ = false;
  std::optional<std::string> error_;
  std::function<void()> onRetry_;
  std::optional<std::string> chosenId_;
  std::function<void(const std::string&)> onChosen_;
  FormPickerField* field_ = nullptr;
  std::vector<Gtk::Widget*> entries_;
  AttachedPopover menu_;
};

}  // namespace qv::tasks
