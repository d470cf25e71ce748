// The one dialog in which a task is created: title, description, type, expected result,
// checklist, and in its side panel project, phase, status, priority, due, people, difficulty,
// hours, tags and the deadline reminder. It sends one "create" and closes, or with "Tạo & thêm
// tiếp" stays open with the settings kept for the next task. A task template can fill it.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/editor/view/editor_rich_controller.h"
#include "app/tasks/tasks_create_task.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

class ProjectMenuField;

class CreateTaskForm : public CreateFormView {
 public:
  // snackContext is where the created message shows (the opener's message bar host).
  CreateTaskForm(const CreateTaskPresets& presets, Gtk::Widget* snackContext);

  void submit(bool addAnother = false);
  void applyTemplate();
  void fillFromTemplate(const Json& detail);
  void chooseTaskType(const std::string& type);
  void selectProject(const std::string& id);
  void pickDue();
  void editWork();
  void pickAssignees();
  void pickReviewer();
  const CreateTaskDraft& draft() const { return draft_; }
  CreateTaskDraft& draft() { return draft_; }
  bool busy() const { return busy_; }
  // Whether a chosen template is still on its way.
  bool templateLoading() const { return templateLoading_; }
  // The title field, made in the first build.
  Gtk::Entry* titleField() const { return title_; }
  // Whether the chosen project is a construction project.
  bool constructionProject();
  // What shows the form's state outside its body: its header action and its footer.
  Gtk::Widget* headerActions();
  Gtk::Widget* footer();

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  std::optional<Json> me();
  Gtk::Widget* mainColumn();
  Gtk::Widget* templateBanner();
  Gtk::Widget* typeChips();
  Gtk::Widget* workRow();
  Gtk::Widget* checklistBlock();
  std::string checklistTitle() const;
  Gtk::Widget* sidePanel();
  Gtk::Widget* projectField();
  Gtk::Widget* statusAndPriority();
  Gtk::Widget* dueField();
  Gtk::Widget* peopleFields();
  Gtk::Widget* difficultyAndHours();
  Gtk::Widget* reminderRow();
  void writeFieldsFromDraft();
  // Drops the answer of a template still loading.
  void forgetTemplateLoad();

  CreateTaskDraft draft_;
  Gtk::Entry* title_ = nullptr;
  Gtk::Entry* hours_ = nullptr;
  Gtk::Entry* tags_ = nullptr;
  Gtk::Box* checklistHeader_ = nullptr;
  ProjectMenuField* projectMenu_ = nullptr;
  bool busy_ = false;
  // Counts the template loads: only the last one's answer is applied.
  int templateRequest_ = 0;
  bool templateLoading_ = false;
};

// Opens the dialog over context's window with the scope around it; the form in it, or none.
CreateTaskForm* showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId,
                                       std::optional<core::CalendarDateTime> initialDue = std::nullopt,
                                       std::optional<std::string> parentTaskId = std::nullopt,
                                       std::optional<std::string> initialStatus = std::nullopt);

}  // namespace qv::tasks
