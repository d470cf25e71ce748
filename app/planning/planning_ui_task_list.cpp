/*
 * Turns the loaded task answer into a flat vector of lines and shows it through one virtual list.
 * taskListLines works only from the answer and the folded ids; build watches the providers, stores
 * its result in lines_ and resets the list, whose callbacks look lines up by index. lines_ must
 * therefore be replaced before the list is reset. Folding never edits the lines: the buttons write
 * collapsedTaskIdsProvider, which build watches, and the lines are made anew.
 */
#include "app/planning/planning_ui_task_list.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <map>

#include "app/planning/planning_state.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::TaskFilter;
using ui::translateText;

namespace {

std::string idOf(const Json& task) { return jsonTextForm(task.value("id", Json())); }

// shown is the number of tasks in the answer, not of visible lines, so folding a branch leaves the
// note as it is: 200 tasks of a total of 350 read 200/350 either way.
std::string hasMoreNote(std::size_t shown, const Json& answer, bool tree) {
  const std::string total = jsonTextForm(answer.value("total", Json()));
  const core::TextValues values{{"length", std::to_string(shown)}, {"p", total}};
  return tree ? translateText("Đang hiện {length}/{p} công việc — lọc hoặc tìm để thu hẹp.", values)
              : translateText("Đang hiện {length}/{p} — lọc hoặc tìm để thu hẹp.", values);
}

}  // namespace

std::vector<TaskListLine> taskListLines(const Json& answer, const std::set<std::string>& collapsed) {
  std::vector<TaskListLine> lines;
  const std::vector<Json> tasks = tasks::mapListAt(answer, "tasks");
  const bool tree = tasks::flagOf(answer, "tree");
  if (tree) {
    const std::vector<std::string> parents = parentTaskIds(tasks);
    TaskListLine header;
    header.kind = TaskListLine::treeHeader;
    const Json groups = answer.value("groups", Json());
    const Json total = answer.value("total", Json());
    // A count given by the answer wins; where it is missing or null, the number of tasks received
    // is shown.
    header.text = translateText("{length} nhóm · {length2} công việc",
                                {{"length", groups.is_null() ? std::to_string(tasks.size()) : jsonTextForm(groups)},
                                 {"length2", total.is_null() ? std::to_string(tasks.size()) : jsonTextForm(total)}});
    header.hasFold = !parents.empty();
    // all_of is true for an empty range, so hasFold must hold first. With parents a and b, the
    // folded set {a} gives false and {a, b, x} gives true: ids outside this tree do not matter.
    header.allCollapsed = header.hasFold && std::all_of(parents.begin(), parents.end(),
                                                        [&](const std::string& id) { return collapsed.count(id) > 0; });
    lines.push_back(header);
    for (const Json& task : visibleTreeTasks(tasks, collapsed)) {
      TaskListLine line;
      line.taskMap = task;
      line.tree = true;
      line.collapsed = collapsed.count(idOf(task)) > 0;
      lines.push_back(line);
    }
  } else {
    // The map only collects; the order of the groups comes from taskDueBucketOrder, and within a
    // group the tasks keep the answer's order. A bucket missing from that order would get no lines
    // at all.
    std::map<std::string, std::vector<Json>> groups;
    for (const Json& task : tasks) groups[taskDueBucket(task)].push_back(task);
    for (const std::string& name : taskDueBucketOrder()) {
      const auto found = groups.find(name);
      if (found == groups.end()) continue;
      TaskListLine header;
      header.kind = TaskListLine::groupHeader;
      header.text = translateText(name);
      header.count = static_cast<int>(found->second.size());
      // Compared with the untranslated bucket name, so the alert colour does not depend on the
      // language.
      header.alert = name == "Quá hạn";
      lines.push_back(header);
      for (const Json& task : found->second) {
        TaskListLine line;
        line.taskMap = task;
        lines.push_back(line);
      }
    }
  }
  if (tasks::flagOf(answer, "has_more")) {
    TaskListLine note;
    note.kind = TaskListLine::note;
    note.text = hasMoreNote(tasks.size(), answer, tree);
    lines.push_back(note);
  }
  return lines;
}

TaskList::TaskList() {
  set_hexpand(true);
  set_vexpand(true);
}

// The watches all run before the first return, so whichever branch was shown last, a change in one
// of them leads to a new build.
Gtk::Widget* TaskList::build() {
  const tasks::MapLoad load = watch(taskListProvider);
  const TaskFilter filter = watch(tasks::taskFilterProvider);
  const std::set<std::string> collapsed = watch(tasks::collapsedTaskIdsProvider);
  selectedId_ = watch(tasks::selectedTaskIdProvider).value_or("");
  // The value is tested before the error: a failure that comes with an earlier answer keeps that
  // answer on screen, and only a failure without one gives the retry view.
  if (!load.value) {
    // list_ points into the scroller, which the returned view replaces; the factory below sets it
    // again.
    list_ = nullptr;
    if (load.error) {
      return Gtk::make_managed<ui::EmptyStateView>(
          ui::glyph::warning, translateText("Không tải được công việc"), *load.error,
          ui::buildCompactActionButton(translateText("Thử lại"), [this] { tasks::bumpTaskRefresh(scope()); }, true,
                                       ui::glyph::refresh));
    }
    return ui::buildCentredSpinner();
  }
  if (tasks::mapListAt(*load.value, "tasks").empty()) {
    list_ = nullptr;
    return Gtk::make_managed<ui::EmptyStateView>(
        ui::glyph::tasks,
        translateText(filter.period == "overdue" ? "Không có việc quá hạn" : "Không có công việc"),
        translateText("Bấm \"Tạo công việc\" để giao việc mới cho mình hoặc đồng nghiệp."));
  }
  // Must precede the list's creation and reset, because the row callbacks read lines_ by index.
  lines_ = taskListLines(*load.value, collapsed);
  parents_ = parentTaskIds(tasks::mapListAt(*load.value, "tasks"));
  auto& scroller = keyedRoot<Gtk::ScrolledWindow>("scroll", [this] {
    auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
    window->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows rows;
    // The kind picks the widget create makes, and the casts in bindLine rely on it: a TaskRow for
    // a task, a Box for the rest.
    rows.kindOf = [this](std::size_t i) { return static_cast<int>(lines_[i].kind); };
    rows.create = [](int kind) -> Gtk::Widget* {
      if (kind == TaskListLine::task) return Gtk::make_managed<tasks::TaskRow>();
      return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t i) { bindLine(widget, i); };
    rows.estimateHeight = [this](std::size_t i) { return lines_[i].kind == TaskListLine::task ? 64 : 36; };
    // The prefix makes a task in the tree another row than the same task in the due groups. Other
    // lines are known by kind and text, so a due group keeps its id when its count changes.
    rows.idOf = [this](std::size_t i) {
      const TaskListLine& line = lines_[i];
      if (line.kind == TaskListLine::task) return (line.tree ? "tree-" : "task-") + idOf(line.taskMap);
      return "line-" + std::to_string(static_cast<int>(line.kind)) + "-" + line.text;
    };
    list_ = Gtk::make_managed<VirtualList>(lines_.size(), rows);
    list_->set_margin_start(16);
    list_->set_margin_end(16);
    list_->set_margin_top(8);
    list_->set_margin_bottom(24);
    list_->setAccessibleName(translateText("Danh sách công việc"));
    window->add(*list_);
    return window;
  });
  // On later builds the factory does not run, and this is what tells the kept list that lines_
  // changed.
  if (list_) list_->reset(lines_.size());
  return &scroller;
}

void TaskList::bindLine(Gtk::Widget& widget, std::size_t index) {
  const TaskListLine& line = lines_[index];
  if (line.kind == TaskListLine::task) {
    tasks::TaskRowOptions options;
    // An empty selectedId_ means no selection; without the first test a task whose id text is
    // empty would show as selected.
    options.selected = !selectedId_.empty() && idOf(line.taskMap) == selectedId_;
    if (line.tree) {
      options.showPhase = true;
      options.collapsed = line.collapsed;
      // Copied for the callback, since line refers into lines_, which the next build replaces.
      const std::string id = idOf(line.taskMap);
      options.onToggleCollapse = [this, id] {
        std::set<std::string> folded = scope().read(tasks::collapsedTaskIdsProvider);
        // erase returns how many ids it removed, so 0 means the branch was open and is now folded.
        if (!folded.erase(id)) folded.insert(id);
        scope().set(tasks::collapsedTaskIdsProvider, folded);
      };
    } else {
      options.showProject = true;
      options.showPhase = true;
    }
    static_cast<tasks::TaskRow&>(widget).show(line.taskMap, options);
    return;
  }
  auto& box = static_cast<Gtk::Box&>(widget);
  // The box may come back from another line and still hold that line's widgets.
  destroyChildren(box);
  if (line.kind == TaskListLine::groupHeader) {
    box.set_margin_start(8);
    box.set_margin_end(8);
    box.set_margin_top(14);
    box.set_margin_bottom(6);
    Gtk::Label* label = line.alert ? ui::makeColouredText(line.text, 12.5, 600, ui::status::alert)
                                   : ui::makeText(line.text, 12.5, 600, "qv-fg-muted");
    setAccessibleRole(*label, AccessibleRole::heading);
    box.pack_start(*label, false, false);
    auto* count = ui::makeText(std::to_string(line.count), 11.5, 400, "qv-fg-muted");
    count->set_opacity(0.7);
    box.pack_start(*count, false, false);
  } else if (line.kind == TaskListLine::treeHeader) {
    box.set_margin_start(8);
    box.set_margin_end(8);
    box.set_margin_top(8);
    box.set_margin_bottom(6);
    box.pack_start(*ui::makeText(line.text, 12.5, 400, "qv-fg-muted"), false, false);
    if (line.hasFold) {
      const bool openAll = line.allCollapsed;
      auto* toggle = Gtk::make_managed<Gtk::Button>();
      toggle->set_relief(Gtk::RELIEF_NONE);
      toggle->add(*ui::makeText(translateText(openAll ? "Mở hết việc con" : "Thu gọn việc con"), 12.5, 500,
                                "qv-fg-accent"));
      setAccessibleName(*toggle, translateText(openAll ? "Mở hết việc con" : "Thu gọn việc con"));
      toggle->signal_clicked().connect([this, openAll] {
        std::set<std::string> folded = scope().read(tasks::collapsedTaskIdsProvider);
        // Only this tree's parents are touched. With parents 7 and 8 and the folded set {7, 90}, a
        // click folds to {7, 8, 90} and the next one opens to {90}.
        for (const std::string& id : parents_) {
          if (openAll) folded.erase(id);
          else folded.insert(id);
        }
        scope().set(tasks::collapsedTaskIdsProvider, folded);
      });
      box.pack_end(*toggle, false, false);
    }
  } else {
    box.set_margin_top(12);
    box.set_margin_bottom(12);
    auto* note = ui::makeText(line.text, 12, 400, "qv-fg-muted");
    note->set_line_wrap(true);
    note->set_justify(Gtk::JUSTIFY_CENTER);
    box.set_center_widget(*note);
  }
  // The children were just made, and GTK widgets start hidden.
  box.show_all();
}

}  // namespace qv::planning
