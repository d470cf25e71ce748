// The centre of the tasks workspace: the header band with the search box and the state filter
// over a personal view's list (or its calendar), or, for a chosen project, the project's page.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_view.h"

namespace qv::planning {

// The pieces are made anew for each layout of the band.
struct TaskListHeaderSpec {
  std::string title;
  std::function<Gtk::Widget*()> subtitle;
  std::function<Gtk::Widget*()> leading;
  std::function<std::vector<Gtk::Widget*>()> actions;
  bool showStateFilter = true;
  // From this width the actions share the title's line; below it they get a line of their own.
  int inlineActionsFrom = 720;
};

// The band over a task view: title line (actions move to a second, scrolling line below
// inlineActionsFrom),
// then the search box and, when asked, "Đang làm" / "Đã xong" / "Tất cả". The search box starts
// with the held search text and writes every change at once.
class TaskListHeader : public View {
 public:
  explicit TaskListHeader(TaskListHeaderSpec spec);

 protected:
  Gtk::Widget* build() override;

 private:
  TaskListHeaderSpec spec_;
};

// Brings a collapsed tasks column back; takes no space while the column shows.
class ShowTasksColumnButton : public View {
 protected:
  Gtk::Widget* build() override;
};

class TasksMainColumn : public View {
 public:
  TasksMainColumn();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::planning
