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

class CreateProjectForm : public CreateFormView {
 public:
  // snackContext is where the created message shows (the opener's message bar host).
  explicit CreateProjectForm(Gtk::Widget* snackContext);

  void submit();
  void loadTemplate(const Json& entry);
  void setFromTemplate(bool fromTemplate);
  const CreateProjectDraft& draft() const { return draft_; }
  CreateProjectDraft& draft() { return draft_; }
  bool saving() const { return saving_; }
  Gtk::Entry* nameField() const { return name_; }
  // What shows the form's state outside its body: the blank-or-template switch and the footer.
  Gtk::Widget* sourceToggle();
  Gtk::Widget* footer();

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  std::optional<Json> bootstrap();
  bool creationAllowed();
  std::optional<std::string> firstProjectType();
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
  Gtk::Entry* name_ = nullptr;
  Gtk::Entry* budget_ = nullptr;
  bool saving_ = false;
};

// Opens the dialog over context's window with the scope around it; the form in it, or none.
CreateProjectForm* showCreateProjectDialog(Gtk::Widget& context);

}  // namespace qv::tasks
