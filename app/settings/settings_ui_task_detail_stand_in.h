// Stand-in for the tasks area's task detail panel until the tasks section exists: it names the
// task it stands for and offers "Đóng", so the notification detail's task layout can be used and
// checked. Keyed by the task id: another task gives another panel.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

namespace qv::settings {

class TaskDetailPanel : public Gtk::Box {
 public:
  TaskDetailPanel(std::string taskId, std::function<void()> onClose);
  const std::string& taskId() const { return taskId_; }

 private:
  std::string taskId_;
};

}  // namespace qv::settings
