// The dialog "Tạo dự án mới": a blank project with its settings, people and first tasks
// ("create_project"), or one from a project template with the template's tasks
// ("create_project_from_template"). After a create it opens the new project's tasks.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/editor/view/editor_rich_controller.h"
#include "app/tasks/tasks_create_project.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

class CreateProjectForm : public View {
 public:
  // snackContext is where the created message shows (the opener's message bar host).
  explicit CreateProjectForm(Gtk::Widget* snackContext);
  ~CreateProjectForm() override;

  void submit();
  void loadTemplate(const Json& entry);
  void setFromTemplate(bool fromTemplate);
  const CreateProjectDraft& draft() const { return draft_; }
  CreateProjectDraft& draft() { return draft_; }
  bool saving() const { return saving_; }
  const std::optional<std::string>& error() const { return error_; }
  Gtk::Entry* nameField() const { return name_; }
  // The frame's parts that show the form's state: the blank-or-template switch and the footer.
  Gtk::Widget* sourceToggle();
  Gtk::Widget* footer();
  void setParts(View* header, View* footer);
  // Stacks the side panel under the main column, for windows too narrow for both side by side.
  void setStacked(bool stacked) { stacked_ = stacked; }
  void setClose(std::function<void()> close) { close_ = std::move(close); }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  std::optional<Json> bootstrap();
  bool creationAllowed();
  std::optional<std::string> firstProjectType();
  void showError(std::optional<std::string> error);
  void changed();
  Gtk::Widget* nameBlock();
  Gtk::Widget* blankMain();
  Gtk::Widget* blankSide();
  Gtk::Widget* templateMain();
  Gtk::Widget* templateSide();
  Gtk::Widget* templateTasks();
  Gtk::Widget* budgetField();
  Gtk::Widget* dateFields();
  Gtk::Widget* peopleField(const std::string& caption, std::vector<Json>& people, bool single);
  void pickDay(bool startField);

  CreateProjectDraft draft_;
  SnackTarget snack_;
  std::function<void()> close_;
  // Shared, so it outlives the editor view, which the base class destroys after this one.
  std::shared_ptr<editor::RichEditorController> description_ = std::make_shared<editor::RichEditorController>();
  Gtk::Entry* name_ = nullptr;
  Gtk::Entry* budget_ = nullptr;
  FocusKeeper focus_;
  bool stacked_ = false;
  View* headerPart_ = nullptr;
  View* footerPart_ = nullptr;
  bool saving_ = false;
  std::optional<std::string> error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialog over context's window with the scope around it; the form in it, or none.
CreateProjectForm* showCreateProjectDialog(Gtk::Widget& context);

}  // namespace qv::tasks
