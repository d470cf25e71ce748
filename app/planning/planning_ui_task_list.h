// The list of the current view's tasks on the virtual list: grouped by due day, or a project's
// tree whose branches fold; the previous answer stays while the next loads, and a failure
// offers "Thử lại".
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::planning {

// One line of the list: a group header, a task, the tree's header or a closing note.
struct TaskListLine {
  enum Kind { groupHeader, task, treeHeader, note } kind = task;
  std::string text;      // header label (translated) or note
  int count = 0;         // the group's tasks
  bool alert = false;    // the overdue group
  Json taskMap;
  bool tree = false;
  bool collapsed = false;
  bool hasFold = false;  // tree header: some task has subtasks
  bool allCollapsed = false;
};

class TaskList : public View {
 public:
  TaskList();
  const std::vector<TaskListLine>& lines() const { return lines_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void bindLine(Gtk::Widget& widget, std::size_t index);
  std::vector<TaskListLine> lines_;
  std::vector<std::string> parents_;
  std::string selectedId_;
  VirtualList* list_ = nullptr;
};

// The lines of an answer (period: the filter's; collapsed: the folded ids).
std::vector<TaskListLine> taskListLines(const Json& answer, const std::set<std::string>& collapsed);

}  // namespace qv::planning
