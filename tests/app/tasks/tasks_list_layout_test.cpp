// How the task list, its rows and the projects column lay out in a real window against the
// scripted server: tree levels, aligned columns, wrapped project names and the state filter's
// answer.
#include <gtkmm/label.h>

#include <map>

#include "app/planning/planning_ui_task_list.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_project_tree.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "platform/json/platform_json_fields.h"
#include "tests/app/tasks/tasks_test_support.h"

namespace qv::tasks {
namespace {

using planning::TasksWorkspace;
using shell::test::mappedOfType;

// Cases open the workspace, find a row by its task's title and compare positions on the window's
// own axes, which makes widgets nested at different depths comparable. Only relations between
// measured edges are checked, so a change of margins or fonts that keeps the columns aligned
// leaves the cases passing.
class TasksListLayoutTest : public test::TasksUiTest {
 protected:
  // A widget's corner in window coordinates.
  std::pair<int, int> cornerOf(Gtk::Widget& widget) {
    int x = 0, y = 0;
    // GTK stores nothing in x and y when it can't translate, for example for an unrealized widget,
    // so the zeros set above are then the answer.
    widget.translate_coordinates(window(), 0, 0, x, y);
    return {x, y};
  }
  // The row showing the task titled title.
  TaskRow& rowOf(Gtk::Widget& root, const std::string& title) {
    for (TaskRow* row : mappedOfType<TaskRow>(root)) {
      if (jsonTextForm(row->task().value("title", Json())) == title) return *row;
    }
    // ADD_FAILURE records the failure but doesn't return, and the method owes its caller a
    // reference, so the first mapped row stands in. With no row at all, at(0) throws and ends the
    // case.
    ADD_FAILURE() << "no row for " << title;
    return *mappedOfType<TaskRow>(root).at(0);
  }
  // The left edge of a row's status ring (the open circle of a task not done).
  int ringX(TaskRow& row) {
    // The ring is found by its glyph's text, so a row that shows another status glyph yields no
    // ring. Two rows without one would both give -1 and compare equal; the expectation below still
    // fails the case then.
    Gtk::Widget* ring = qv::test::findByText(&row, ui::iconText(ui::glyph::openCircle));
    EXPECT_NE(ring, nullptr);
    return ring ? cornerOf(*ring).first : -1;
  }
};

TEST_F(TasksListLayoutTest, EveryLevelBelowTheTopStandsOneIndentInWithOrWithoutAFoldButton) {
  Json tasks = Json::array();
  const std::pair<const char*, Json> rows[] = {
      {"Việc 1", {{"depth", 0}, {"kids", 2}, {"no", "1"}}},
      {"Việc 1.1", {{"depth", 1}, {"parent_id", "A"}, {"kids", 1}, {"no", "1.1"}}},
      {"Việc 1.1.1", {{"depth", 2}, {"parent_id", "B"}, {"kids", 0}, {"no", "1.1.1"}}},
      {"Việc 1.2", {{"depth", 1}, {"parent_id", "A"}, {"kids", 0}, {"no", "1.2"}}},
      {"Việc 2", {{"depth", 0}, {"kids", 0}, {"no", "2"}}},
  };
  // These ids pair with rows by index and are what parent_id refers to: "A" is Việc 1, the parent
  // of 1.1 and 1.2, and "B" is Việc 1.1, the parent of 1.1.1. Reordering one array means
  // reordering the other.
  const char* ids[] = {"A", "B", "C", "D", "E"};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    tasks.push_back({{"id", ids[i]}, {"title", rows[i].first}, {"tree", rows[i].second}});
  }
  // The scripted answer, the list view and the project filter are all in place before the
  // workspace opens, so its first load already asks for project 1 and gets this tree.
  fixture_.server.script(Json::array({test::taskRule("list", {{"tasks", tasks}, {"tree", true}}, {{"project_id", "1"}})}));
  planning::projectViewChoice.set(scope(), "list");
  scope().set(taskFilterProvider, TaskFilter::project("1"));
  TasksWorkspace& workspace = openWorkspace();
  std::map<std::string, int> x;
  for (const auto& [title, tree] : rows) x[title] = ringX(rowOf(workspace, title));
  // Only this step has to be an indent; the other checks want equal edges. If the top rings stand
  // at x and level one at x + d, then 1.1.1 stands at x + d too, not at x + 2d.
  EXPECT_LT(x["Việc 1"], x["Việc 1.1"]);
  EXPECT_EQ(x["Việc 1.1"], x["Việc 1.2"]) << "siblings line up, the one with children and the one without";
  EXPECT_EQ(x["Việc 1.1.1"], x["Việc 1.1"]) << "a deeper level takes the same indent; its outline number tells it apart";
  EXPECT_EQ(x["Việc 1"], x["Việc 2"]);
}

TEST_F(TasksListLayoutTest, DatesAndFlagsLineUpWhateverTheNumberOfAssignees) {
  TasksWorkspace& workspace = openWorkspace();
  // "Gửi báo giá…" has two assignees and a flag, "Kiểm tra khối lượng…" five and a flag, "Họp
  // giao ban sáng" one and none.
  const char* titles[] = {"Gửi báo giá cho khách Hoàng Phát", "Kiểm tra khối lượng đổ bê tông", "Họp giao ban sáng"};
  std::vector<int> dueRights, flagXs, stackRights;
  for (const char* title : titles) {
    TaskRow& row = rowOf(workspace, title);
    const std::vector<Gtk::Label*> labels = mappedOfType<Gtk::Label>(row);
    ASSERT_FALSE(labels.empty());
    // The due label is the row's last label before the avatars: right-aligned, outside the column.
    Gtk::Label* due = nullptr;
    for (Gtk::Label* label : labels) {
      // There is no break, so a later right-aligned label replaces an earlier one. The exact float
      // comparison works because 1.0 has an exact representation.
      if (label->get_xalign() == 1.0f) due = label;
    }
    ASSERT_NE(due, nullptr) << title;
    // Dates differ in text and width, so the label's right edge is the one that has to agree
    // between rows.
    dueRights.push_back(cornerOf(*due).first + due->get_allocated_width());
    // A row without a flag adds nothing, so the size of two asserted below shows that the third
    // row has none and that both entries come from the flagged rows.
    if (Gtk::Widget* flag = qv::test::findByText(&row, ui::iconText(ui::glyph::priorityFlag))) flagXs.push_back(cornerOf(*flag).first);
    AvatarStack& stack = *mappedOfType<AvatarStack>(row).at(0);
    stackRights.push_back(cornerOf(stack).first + stack.get_allocated_width());
  }
  EXPECT_EQ(dueRights[0], dueRights[1]) << "two and five assignees";
  EXPECT_EQ(dueRights[1], dueRights[2]) << "five and one";
  ASSERT_EQ(flagXs.size(), 2u);
  EXPECT_EQ(flagXs[0], flagXs[1]);
  EXPECT_EQ(stackRights[0], stackRights[2]) << "stacks end at the row's edge";
}

TEST_F(TasksListLayoutTest, AProjectsItemCountNeverStartsALine) {
  TasksWorkspace& workspace = openWorkspace();
  ProjectTree& tree = *mappedOfType<ProjectTree>(workspace).at(0);
  // The name keeps its ordinary spaces while everything from "Dương" to "mục" is joined by
  // no-break spaces. A line can therefore break inside the name, but not next to the dot or inside
  // the count.
  const std::string text = "Nhà máy Bình Dương\u00A0\u00A0·\u00A0\u00A02\u00A0hạng\u00A0mục";
  auto* label = dynamic_cast<Gtk::Label*>(qv::test::findByText(&tree, text));
  ASSERT_NE(label, nullptr);
  PangoLayout* layout = label->get_layout()->gobj();
  // On a single line the checks below would prove nothing about wrapping, so the case stops here
  // unless the text really wraps.
  ASSERT_EQ(pango_layout_get_line_count(layout), 2) << "the column is narrower than the name and count";
  const std::string shown = pango_layout_get_text(layout);
  for (int i = 0; i < pango_layout_get_line_count(layout); ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
    // start_index counts bytes, not characters, and "·" takes two bytes in UTF-8, hence the
    // two-byte substring compared with it.
    const std::string start = shown.substr(static_cast<std::size_t>(line->start_index), 2);
    EXPECT_NE(start, "·") << "line " << i;
  }
  PangoLayoutLine* last = pango_layout_get_line_readonly(layout, 1);
  EXPECT_NE(shown.substr(static_cast<std::size_t>(last->start_index)).find("·\u00A0\u00A02\u00A0hạng\u00A0mục"),
            std::string::npos)
      << "the dot and the count stay together";
}

TEST_F(TasksListLayoutTest, TheServerAnswersOnlyTheTasksOfTheChosenState) {
  TasksWorkspace& workspace = openWorkspace();
  // One list serves all three states, so each pass also shows that changing the filter replaces
  // the lines of the state before.
  auto& list = *mappedOfType<planning::TaskList>(workspace).at(0);
  struct Case {
    const char* state;
    bool doneGroup;
    bool openGroups;
  } cases[] = {{"active", false, true}, {"done", true, false}, {"all", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    scope().set(taskStateFilterProvider, std::string(c.state));
    finishLoads();
    // The opening load and earlier passes have left request bodies too, so only the last one
    // belongs to this state.
    EXPECT_EQ(bodiesOf("list").back().value("state", ""), c.state);
    bool doneGroup = false, openGroups = false;
    for (const planning::TaskListLine& line : list.lines()) {
      // The conditional below picks which flag to set: the "Đã xong" header counts as the done
      // group and any other header as an open one. For "active" at least one other header must
      // show and "Đã xong" must not.
      if (line.kind != planning::TaskListLine::groupHeader) continue;
      (line.text == "Đã xong" ? doneGroup : openGroups) = true;
    }
    EXPECT_EQ(doneGroup, c.doneGroup);
    EXPECT_EQ(openGroups, c.openGroups);
  }
}

}  // namespace
}  // namespace qv::tasks
