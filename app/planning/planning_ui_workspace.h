// The tasks section: the tasks column, the list and the open task side by side from 1180 px,
// the task floating over the list from 760 px, one column with a compact header below. The
// column's and the task's widths are kept per account.
#pragma once

#include <sigc++/connection.h>

#include <functional>

#include "app/planning/planning_ui_layout.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::planning {

// The narrow layout's header: the view's title opens the tasks column in a sheet; "+" creates.
class TasksCompactHeader : public View {
 public:
  explicit TasksCompactHeader(std::function<void()> onOpenColumn) : onOpenColumn_(std::move(onOpenColumn)) {}

 protected:
  Gtk::Widget* build() override;

 private:
  std::function<void()> onOpenColumn_;
};

class TasksWorkspace : public View {
 public:
  TasksWorkspace();
  WorkspaceLayout* layout() const { return layout_; }
  // The tasks column as a sheet from the bottom in the one-column layout; a choice, a tap above it
  // or a dialog opened over the window closes it.
  void openColumnSheet();
  void closeColumnSheet();

 protected:
  Gtk::Widget* build() override;

 private:
  WorkspaceLayout* layout_ = nullptr;
  std::string shownTask_;
  bool columnSheetOpen_ = false;
  Subscription sheetWatch_;
  sigc::connection dialogsWatch_;
  double lastNavAtDragStart_ = 0;
};

}  // namespace qv::planning
