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

class CreateTaskForm : public View {
 public:
  // snackContext is where the created message shows (the opener's message bar host).
  CreateTaskForm(const CreateTaskPresets& presets, Gtk::Widget* snackContext);
  ~CreateTaskForm() override;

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
  const std::optional<std::string>& error() const { return error_; }
  editor::RichEditorController& description() { return *description_; }
  // The title field, made in the first build.
  Gtk::Entry* titleField() const { return title_; }
  // Whether the chosen project is a construction project.
  bool constructionProject();
  // The frame's parts that show the form's state: its header action and its footer.
  Gtk::Widget* headerActions();
  Gtk::Widget* footer();
  void setParts(View* header, View* footer);
  // Stacks the side panel under the main column, for windows too narrow for both side by side.
  void setStacked(bool stacked) { stacked_ = stacked; }
  // What ends the dialog.
  void setClose(std::function<void()> close) { close_ = std::move(close); }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  // Rebuilds the body and the parts outside it.
  void changed();
  void showError(std::optional<std::string> error);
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

  CreateTaskDraft draft_;
  SnackTarget snack_;
  std::function<void()> close_;
  // Shared, so it outlives the editor view, which the base class destroys after this one.
  std::shared_ptr<editor::RichEditorController> description_ = std::make_shared<editor::RichEditorController>();
  Gtk::Entry* title_ = nullptr;
  Gtk::Entry* hours_ = nullptr;
  Gtk::Entry* tags_ = nullptr;
  Gtk::Box* checklistHeader_ = nullptr;
  FocusKeeper focus_;
  bool stacked_ = false;
  View* headerPart_ = nullptr;
  View* footerPart_ = nullptr;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the dialog over context's window with the scope around it; the form in it, or none.
CreateTaskForm* showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId,
                                       std::optional<core::CalendarDateTime> initialDue = std::nullopt,
                                       std::optional<std::string> parentTaskId = std::nullopt,
                                       std::optional<std::string> initialStatus = std::nullopt);

}  // namespace qv::tasks
