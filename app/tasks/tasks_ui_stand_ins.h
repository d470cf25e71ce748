// What later work fills in, standing in until then: the task detail pane (the task's id and a
// close button).
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

namespace qv::tasks {

// The detail of one task; its "Đóng" runs onClose, or without one closes the task.
class TaskDetailPanel : public Gtk::Box {
 public:
  TaskDetailPanel(std::string taskId, std::function<void()> onClose = {});
  const std::string& taskId() const { return taskId_; }

 private:
  std::string taskId_;
};

}  // namespace qv::tasks
