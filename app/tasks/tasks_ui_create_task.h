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
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

class CreateTaskForm : public View {
 public:
  // snackContext is where the created message shows (the opener's window); close ends the dialog.
  CreateTaskForm(const CreateTaskPresets& presets, Gtk::Widget* snackContext, std::function<void()> close);
  ~CreateTaskForm() override;

  void submit(bool addAnother = false);
  void applyTemplate();
  void fillFromTemplate(const Json& detail);
  void chooseTaskType(const std::string& type);
  void selectProject(const std::string& id);
  void pickDue();
  const CreateTaskDraft& draft() const { return draft_; }
  CreateTaskDraft& draft() { return draft_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  editor::RichEditorController& description() { return description_; }
  // The title field, made in the first build.
  Gtk::Entry* titleField() const { return title_; }
  // Whether the chosen project is a construction project.
  bool constructionProject();

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void changed();
  void showError(std::optional<std::string> error);
  std::optional<Json> me();
  Gtk::Widget* mainColumn();
  Gtk::Widget* templateBanner();
  Gtk::Widget* typeChips();
  Gtk::Widget* workRow();
  Gtk::Widget* checklistBlock();
  Gtk::Widget* sidePanel();
  Gtk::Widget* projectField();
  Gtk::Widget* statusAndPriority();
  Gtk::Widget* dueField();
  Gtk::Widget* peopleFields();
  Gtk::Widget* difficultyAndHours();
  Gtk::Widget* reminderRow();
  Gtk::Widget* footer();
  void writeFieldsFromDraft();

  CreateTaskDraft draft_;
  SnackTarget snack_;
  std::function<void()> close_;
  editor::RichEditorController description_;
  Gtk::Entry* title_ = nullptr;
  Gtk::Entry* hours_ = nullptr;
  Gtk::Entry* tags_ = nullptr;
  Gtk::Entry* quickAdd_ = nullptr;
  FocusKeeper focus_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class CreateTaskDialog : public ui::AnswerDialog<bool> {
 public:
  CreateTaskDialog(Gtk::Window* parent, Scope& scope, const CreateTaskPresets& presets, Gtk::Widget* snackContext);
  ~CreateTaskDialog() override;
  CreateTaskForm& form() { return *form_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  CreateTaskForm* form_;
};

// Opens the dialog over context's window with the scope around it.
CreateTaskDialog* showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId,
                                       std::optional<core::CalendarDateTime> initialDue = std::nullopt,
                                       std::optional<std::string> parentTaskId = std::nullopt,
                                       std::optional<std::string> initialStatus = std::nullopt);

}  // namespace qv::tasks
