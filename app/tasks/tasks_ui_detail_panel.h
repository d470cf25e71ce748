// The detail of one task, where it gets done: its fields and their editors, the server's status
// flow with approvals, the sections (description, expected result, construction block,
// checklist, subtasks, attachments), comments and activity, and the header's actions. All it
// shows is derived from the task answer on each rebuild; every change is one server action
// (runTaskAction) that ends by raising the task refresh counter.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_ui_ask_ai.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
class Entry;
class TextView;
}  // namespace Gtk

namespace qv::tasks {

class ResultsPanel;
struct ResultsPanelInputs;

class TaskDetailPanel : public View {
 public:
  // onClose runs for "Đóng"; without one, the open task of the tasks view is cleared.
  TaskDetailPanel(std::string taskId, std::function<void()> onClose = {});
  ~TaskDetailPanel() override;
  const std::string& taskId() const { return taskId_; }

  // One action of the task module with "task_id" over params. While it runs, and a double
  // click's time after its answer, the panel's action controls are disabled and a second action
  // is refused (done(false)). The answer shows the
  // success text (or the pending-approval note), a failure the server's text; either way the
  // refresh counter rises, also when the panel closed meanwhile (then nothing is shown).
  void runTaskAction(const std::string& action, Json params, std::optional<std::string> successText,
                     std::function<void(bool ok)> done = {});
  bool actionRunning() const { return *running_; }
  void close();

  void setStatus(const std::string& code);
  void approveStatusChange();
  void rejectStatusChange();
  void updateFields(Json fields, std::optional<std::string> successText = std::nullopt);
  void postComment();
  void toggleWatch();
  void copyTaskCode();
  // Asking the AI about this task; its answer comes back through the two below.
  void openAskAi();
  // Adds titles after the checklist as read afresh now, as new unticked items.
  void appendAiChecklist(std::vector<std::string> titles, AskAiDone done);
  void postAiComment(std::string text, AskAiDone done);
  void onMenuChoice(const std::string& value);
  void saveAsTemplate();
  void deleteTask();

  // The checklist's actions. Each reads the task afresh and acts on the item it finds by "id"
  // (item was at index when shown); a gone item is reported and nothing is sent.
  void toggleChecklistItem(const Json& item, int index, bool completed, bool mayWork);
  void approveChecklistItem(const Json& item, int index);
  void rejectChecklistItem(const Json& item, int index);
  void removeChecklistItem(const Json& item, int index);
  void editChecklistItem(const Json& item, int index);
  // The add field is emptied only once the save succeeded.
  void addChecklistItem(const std::string& text);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildLoading(const std::optional<std::string>& error);
  Gtk::Widget* buildHeader(const TaskDetailValues& v);
  Gtk::Widget* buildTitle(const TaskDetailValues& v);
  Gtk::Widget* buildStatusStrip(const TaskDetailValues& v);
  Gtk::Widget* buildPendingBanner(const TaskDetailValues& v);
  Gtk::Widget* buildFieldRows(const TaskDetailValues& v);
  Gtk::Widget* buildSections(const TaskDetailValues& v);
  Gtk::Widget* buildChecklist(const TaskDetailValues& v);
  // The results panel under a checklist item; none for a plain tick.
  Gtk::Widget* itemResults(const TaskDetailValues& v, const Json& item, int index);
  // Reads the task again (one action at a time holds meanwhile) and hands fresh its values.
  void withFreshTask(std::function<void(const TaskDetailValues& fresh)> fresh);
  // As withFreshTask, with where item (once at index) now stands; none sent when it is gone.
  void withFreshChecklistItem(const Json& item, int index,
                              std::function<void(const TaskDetailValues& fresh, int at)> found);
  Gtk::Widget* taskResultsBlock(const TaskDetailValues& v);
  // The results panel of one item key (the task's own, or a checklist item's), the same one
  // across rebuilds so that its open list and a request on its way stay.
  ResultsPanel& keptResultsPanel(ResultsPanelInputs inputs);
  Gtk::Widget* buildTalk(const TaskDetailValues& v);
  Gtk::Widget* buildComposer();
  void openStatusMenu(Gtk::Widget& anchor, const TaskDetailValues& v);
  void openMoreMenu(Gtk::Widget& anchor, const TaskDetailValues& v);
  void titleLeft();
  // The task answer as last loaded, read without watching; none before the first load.
  std::optional<Json> loadedAnswer();
  Json bootstrap();

  std::string taskId_;
  std::function<void()> onClose_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
  // Keeps the controls disabled a moment after an answer, so the second click of a double
  // click that came after a quick answer sends nothing either.
  Timer unlock_{*this};
  bool sending_ = false;
  bool commentsTab_ = true;
  std::string lastSeenUpdatedAt_;
  Gtk::Entry* title_ = nullptr;
  Gtk::TextView* composer_ = nullptr;
  Gtk::Entry* checklistAdd_ = nullptr;
};

}  // namespace qv::tasks
