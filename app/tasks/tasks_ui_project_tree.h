// The tasks column: refresh, "Tạo công việc", the six personal views with their counts, and the
// open projects as a tree (searchable from 7 projects on). Choosing an entry sets the task filter
// and empties the list's search text; the views that watch the filter reload on their own.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <string>

#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

// The search field shows from this many open projects on.
inline constexpr std::size_t kProjectSearchFrom = 7;

// One entry of the column: an 18 px leading box, the label (two lines at most) and a trailing
// text; filled with the accent at 10 % while selected.
class ProjectTreeTile : public ui::HoverRegion {
 public:
  ProjectTreeTile(bool selected, std::function<void()> onTap, Gtk::Widget* leading, const std::string& label,
                  Gtk::Widget* trailing);
  bool selected() const { return selected_; }

 private:
  bool selected_;
};

// Sets the filter and empties the search text.
void selectTaskFilter(Scope& scope, const TaskFilter& filter);

class ProjectTree : public View {
 public:
  ProjectTree();
  const std::string& query() const { return query_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildProjects(const std::vector<Json>& shown, const TaskFilter& filter);
  std::string query_;
};

}  // namespace qv::tasks
