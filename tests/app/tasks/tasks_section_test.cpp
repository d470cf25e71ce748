// The tasks section in a real window: the column's entries and project tree, the workspace's
// layouts and remembered widths, the list's requests, groups and folding, and what other areas
// and other accounts leave behind.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <array>
#include <cmath>

#include "app/chat/cards/cards_actions.h"
#include "app/server/server_cached_read.h"
#include "app/planning/planning_ui_dim_layer.h"
#include "app/planning/planning_ui_layout.h"
#include "app/planning/planning_ui_main_column.h"
#include "app/planning/planning_ui_resize_handle.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_project_tree.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "tests/app/tasks/tasks_detail_test_support.h"
#include "tests/app/tasks/tasks_test_support.h"

namespace qv::tasks {
namespace {

using planning::PaneGeometry;
using planning::TaskPaneWidths;
using planning::TasksWorkspace;
using planning::WorkspaceLayout;
using planning::WorkspaceMode;
using qv::test::findAllByText;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::taskRule;

// Runs the tasks workspace in a window against the scripted server and checks its layout, its
// requests and what it stores. Tests click widgets or set the same scoped values the widgets use,
// then let the window settle and the loads finish before they look. Search delay, fades and
// tooltip waits run on a clock the tests move by hand, so a step's time counts from the step
// before it. Stored settings and answers for the first load have to be in place before the
// workspace is opened.
class TasksSectionTest : public test::TasksUiTest {
 protected:
  // All of these projects are top-level ones, with ids from 1 up to the count.
  Json projects(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) list.push_back({{"id", i}, {"name", "Dự án " + std::to_string(i)}, {"progress", 10}});
    return Json{{"projects", list}};
  }
};

TEST_F(TasksSectionTest, TheColumnCountsItsViewsAndListsProjectsAsATree) {
  TasksWorkspace& workspace = openWorkspace();
  ProjectTree& tree = *mappedOfType<ProjectTree>(workspace).at(0);
  // Counts from the bootstrap; "following" is 0 and shows nothing.
  ASSERT_NE(findByName(&tree, "Được giao cho tôi"), nullptr);
  // The count is matched as a whole text, so "12" does not also satisfy the search for "2" below.
  EXPECT_NE(findByText(&tree, "12"), nullptr);
  EXPECT_NE(findByText(&tree, "2"), nullptr) << "the overdue count";
  EXPECT_EQ(findByText(&tree, "0"), nullptr);
  // Seven open projects: a search field; R1 with two children then the next: 1, child, child, 4.
  EXPECT_EQ(mappedOfType<ui::SearchBox>(tree).size(), 1u);
  const auto tiles = mappedOfType<ProjectTreeTile>(tree);
  ASSERT_GE(tiles.size(), 6u + 7u);
  // Six view entries come first, so index 6 is the first project. Its two children take 7 and 8,
  // which puts the next top-level project at 9.
  EXPECT_NE(findByText(tiles[6], "1"), nullptr);
  EXPECT_NE(findByText(tiles[9], "4"), nullptr);
  // No-break spaces join the count to the name, and the lookup needs those same characters.
  EXPECT_NE(findByName(&tree, "Nhà máy Bình Dương\u00A0\u00A0·\u00A0\u00A02\u00A0hạng\u00A0mục"), nullptr);

  // Six projects: no search field.
  fixture_.server.script(Json::array({taskRule("projects", projects(6))}));
  // A newly scripted answer changes nothing on screen by itself; the refresh makes the projects
  // load again.
  bumpTaskRefresh(scope());
  finishLoads();
  EXPECT_TRUE(mappedOfType<ui::SearchBox>(tree).empty());
}

TEST_F(TasksSectionTest, ChoosingAViewSetsTheFilterAndEmptiesTheSearch) {
  TasksWorkspace& workspace = openWorkspace();
  // A search is left standing on purpose, so that the change of view has something to clear.
  scope().set(taskSearchProvider, std::string("báo giá"));
  settle();
  ASSERT_TRUE(qv::test::click(*findByName(&workspace, "Quá hạn")));
  settle();
  EXPECT_EQ(scope().read(taskFilterProvider), (TaskFilter{"assigned", "overdue", std::nullopt}));
  EXPECT_EQ(scope().read(taskSearchProvider), "");
  finishLoads();
  // The overdue view asks for open tasks only and offers no state filter.
  const Json last = bodiesOf("list").back();
  EXPECT_EQ(last.value("state", ""), "active");
  EXPECT_EQ(last.value("per_page", 0), 100);
  EXPECT_EQ(last.value("due", ""), "overdue");
  EXPECT_TRUE(mappedOfType<ui::SegmentedChoiceBox>(workspace).empty()) << "no state filter, no calendar";
  EXPECT_TRUE(cached("tasks.projects"));
  // Members are loaded for a listener. The subscription is given a name so that it lasts until the
  // load is done; a temporary would end on this very line.
  const Subscription members = scope().listen(projectMembersProvider("1"), [](const MapListLoad&) {});
  finishLoads();
  EXPECT_TRUE(cached("tasks.members|1"));
}

TEST_F(TasksSectionTest, ASearchGoesOutAfterTheLastKeyAndSkipsTheCache) {
  TasksWorkspace& workspace = openWorkspace();
  // Opening the workspace has already asked for the list, so requests are counted from here.
  const std::size_t before = bodiesOf("list").size();
  scope().set(taskSearchProvider, std::string("TS"));
  advance(200);
  scope().set(taskSearchProvider, std::string("TSK-1"));
  // 400 ms have passed since the first key but only 200 since the second, which started the wait
  // over.
  advance(200);
  finishLoads();
  EXPECT_EQ(bodiesOf("list").size(), before) << "still within 300 ms of the last key";
  // This makes 350 ms since the last key, past the 300 ms wait, so one request goes out, and the
  // half-typed "TS" is never sent.
  advance(150);
  finishLoads();
  const auto bodies = bodiesOf("list");
  ASSERT_EQ(bodies.size(), before + 1);
  EXPECT_EQ(bodies.back().value("q", ""), "TSK-1");
  // The key is built from the body that was really sent, so it is the one a cached list would have
  // had.
  EXPECT_FALSE(cached(server::apiCacheKey("tasks.list", bodies.back())));
  // A rebuilt search box shows the held text.
  scope().set(taskFilterProvider, TaskFilter{"created", "", std::nullopt});
  settle();
  EXPECT_NE(findByText(&workspace, "TSK-1"), nullptr);
}

TEST_F(TasksSectionTest, TheWorkspaceLaysItsPanesOutByWidth) {
  TasksWorkspace& workspace = openWorkspace();
  // The detail pane needs an open task, and the same one must stay open through all three layouts.
  scope().set(selectedTaskIdProvider, std::optional<std::string>("102"));
  // One workspace goes through the widths in turn. In the narrow layout the task takes the full
  // 759 px and the column is hidden.
  struct Case {
    int width;
    WorkspaceMode mode;
    bool navShown;
    int detail;
  } cases[] = {
      {1180, WorkspaceMode::wide, true, 460},
      {1000, WorkspaceMode::medium, true, 460},
      {759, WorkspaceMode::narrow, false, 759},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    sizeTo(c.width);
    WorkspaceLayout& layout = *workspace.layout();
    EXPECT_EQ(layout.geometry().mode, c.mode);
    EXPECT_EQ(layout.at(WorkspaceLayout::nav)->get_child_visible(), c.navShown);
    ASSERT_EQ(mappedOfType<TaskDetailPanel>(workspace).size(), 1u);
    EXPECT_EQ(mappedOfType<TaskDetailPanel>(workspace).at(0)->taskId(), "102");
    EXPECT_EQ(layout.at(WorkspaceLayout::detail)->get_allocated_width(), c.detail);
  }
  // Stored widths are wishes that give way to the window: a column of 420 gets 360 at 1180 px, and
  // a task pane of 820 gets 610 at 1300 px.
  EXPECT_EQ(planning::paneGeometry(1180, TaskPaneWidths{420, 460, 420}, false).nav, 360);
  EXPECT_EQ(planning::paneGeometry(1300, TaskPaneWidths{250, 820, 250}, true).detail, 610);
  // In the medium layout the dimmed area closes the task.
  sizeTo(1000);
  ASSERT_TRUE(qv::test::click(*workspace.layout()->at(WorkspaceLayout::dim)));
  settle();
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::nullopt);
}

// The floating task follows the window's width whatever width it was laid out at before, also
// with the AI dialog open over it: its content never reaches past the window's right edge.
TEST_F(TasksSectionTest, TheTaskFollowsTheWindowsWidthUnderTheAiDialog) {
  // A description and a draft longer than a line of the narrowest pane.
  const std::string longText =
      "Đo độ chặt nền tại 6 điểm theo sơ đồ, lập biên bản với tư vấn giám sát, gửi ảnh từng điểm đo trước 17 giờ";
  Json answer = test::fixtureTask();
  answer["task"]["description"] = "<p>" + longText + "</p>";
  fixture_.server.script(Json::array({taskRule("task", answer)}));
  TasksWorkspace& workspace = openWorkspace();
  scope().set(selectedTaskIdProvider, std::optional<std::string>("501"));
  settle();
  finishLoads();
  ASSERT_EQ(mappedOfType<TaskDetailPanel>(workspace).size(), 1u);
  TaskDetailPanel& panel = *mappedOfType<TaskDetailPanel>(workspace).at(0);
  // The long text must really be on show, otherwise the width checks below would pass on a panel
  // with little in it.
  bool described = false;
  for (ui::RichHtmlBody* body : mappedOfType<ui::RichHtmlBody>(panel)) described = described || body->shownText() == longText;
  ASSERT_TRUE(described);
  // The comment field is found by its placeholder, which serves as its name.
  auto* draft = dynamic_cast<Gtk::TextView*>(findByName(&panel, "Viết bình luận… (Enter gửi, Shift+Enter xuống dòng)"));
  ASSERT_NE(draft, nullptr);
  draft->get_buffer()->set_text(longText);
  Gtk::Window* dialog = nullptr;
  // The second round repeats all widths on the same panel, now with the dialog over the window.
  for (const bool dialogOpen : {false, true}) {
    if (dialogOpen) {
      panel.openAskAi();
      settle();
      finishLoads();
      // The dialog is known by its parent: it is the visible window that is transient for the main
      // one.
      for (Gtk::Window* other : Gtk::Window::list_toplevels()) {
        if (other->get_transient_for() == &window() && other->get_visible()) dialog = other;
      }
      ASSERT_NE(dialog, nullptr) << "the AI dialog over the window";
    }
    // The widths go up and down across the layouts and come back to earlier ones, so a size held
    // over from the previous layout would show.
    for (const int width : {1320, 600, 1320, 900, 600, 1000}) {
      const std::string where = std::to_string(width) + (dialogOpen ? " px, the AI dialog open" : " px");
      sizeTo(width);
      finishLoads();
      settle();
      Gtk::Widget& pane = *workspace.layout()->at(WorkspaceLayout::detail);
      EXPECT_EQ(pane.get_allocated_width(), workspace.layout()->geometry().detail) << where;
      int right = 0, y = 0;
      // The panel's right edge is translated into window coordinates, which also catches a pane of
      // the right width in the wrong place.
      ASSERT_TRUE(panel.translate_coordinates(window(), panel.get_allocated_width(), 0, right, y)) << where;
      EXPECT_LE(right, window().get_allocated_width()) << where;
      int minimum = 0, natural = 0;
      panel.get_preferred_width(minimum, natural);
      // An allocation can be smaller than what the content asks for, so the content's own minimum
      // must fit the pane too.
      EXPECT_LE(minimum, pane.get_allocated_width()) << where;
    }
  }
  ASSERT_TRUE(qv::test::pressKey(*dialog, GDK_KEY_Escape));
  EXPECT_TRUE(qv::test::waitUntil([&] {
    for (Gtk::Window* other : Gtk::Window::list_toplevels()) {
      if (other->get_transient_for() == &window() && other->get_visible()) return false;
    }
    return true;
  })) << "the AI dialog closed with Esc";
}

TEST_F(TasksSectionTest, TheFloatingTaskFadesInOver200MsAndCastsAShadowOnTheList) {
  TasksWorkspace& workspace = openWorkspace();
  sizeTo(1000);
  scope().set(selectedTaskIdProvider, std::optional<std::string>("102"));
  settle();
  auto* dim = dynamic_cast<planning::DimLayer*>(workspace.layout()->at(WorkspaceLayout::dim));
  ASSERT_NE(dim, nullptr);
  // The times add up: the checks fall at 0, 100 and 210 ms. The bounds in the middle are wide to
  // leave room for the curve, but after 200 ms the dim must be exactly full.
  struct Step {
    int afterMs;
    double least, most;
  } steps[] = {{0, 0.0, 0.2}, {100, 0.3, 0.95}, {110, 1.0, 1.0}};
  for (const Step& step : steps) {
    advance(step.afterMs);
    EXPECT_GE(dim->shown(), step.least) << step.afterMs;
    EXPECT_LE(dim->shown(), step.most) << step.afterMs;
  }
  // Next to the pane the list is darker than farther away.
  const int paneLeft = 1000 - workspace.layout()->geometry().detail;
  qv::test::waitForIdle();
  const auto near = qv::test::pixelAt(*dim, paneLeft - 3, 700);
  const auto far = qv::test::pixelAt(*dim, paneLeft - 80, 700);
  // The three channels are summed, and the margin of 15 keeps a rounding difference from passing
  // as a shadow.
  EXPECT_LT(near[0] + near[1] + near[2], far[0] + far[1] + far[2] - 15);
  screenshot("tasks-floating-1000-light");
  // A dialog opened over the window brings its own scrim: the task's dim steps aside, so the list
  // is dimmed once, as deep as the pane beside it.
  const auto dimmedOnce = qv::test::pixelAt(*dim, paneLeft - 80, 700);
  // The window is created unmanaged, so the test owns it and deletes it below to close it.
  auto* dialog = new Gtk::Window();
  ui::prepareModalWindow(*dialog, &window());
  dialog->set_default_size(200, 120);
  dialog->show_all();
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  // The sample points lie 40 px inside the pane and 80 px outside it, the second beyond the shadow
  // near the pane's edge.
  const auto paneAt = [&] { return qv::test::pixelAt(window(), paneLeft + 40, 60); };
  const auto listAt = [&] { return qv::test::pixelAt(*dim, paneLeft - 80, 700); };
  const std::array<int, 3> paneBefore = paneAt();
  // The change does not show at once, so the colour is first awaited to differ and only then
  // compared.
  EXPECT_TRUE(qv::test::waitUntil([&] { return listAt()[0] != dimmedOnce[0]; }));
  qv::test::waitForIdle();
  // Equal depth on both sides means a single dimming; two on top of each other would leave the
  // list clearly darker than the pane.
  EXPECT_NEAR(listAt()[0], paneAt()[0], 8) << "list " << listAt()[0] << ", pane " << paneAt()[0] << " (was "
                                           << paneBefore[0] << ")";
  delete dialog;
  qv::test::waitForIdle();
  // With the dialog gone the task's own dim returns, to exactly the colour from before.
  EXPECT_TRUE(qv::test::waitUntil([&] { return listAt()[0] == dimmedOnce[0]; }));
  // The one-column layout has no dimming and no shadow.
  sizeTo(759);
  EXPECT_FALSE(dim->get_child_visible());
}

TEST_F(TasksSectionTest, TheNarrowHeaderOpensTheColumnAsASheetFromTheBottom) {
  TasksWorkspace& workspace = openWorkspace();
  sizeTo(600, 800);
  WorkspaceLayout& layout = *workspace.layout();
  struct Case {
    const char* closeBy;  // how the sheet goes: a choice in it, a tap above it, a dialog opened from it
    const char* title;    // the header's button shows the current view
  } cases[] = {{"choice", "Được giao cho tôi"}, {"tap", "Hôm nay"}, {"dialog", "Hôm nay"}};
  // The order of the cases matters: the choice in the first one changes the view, and with it the
  // title the later two look for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeBy);
    Gtk::Widget* open = findByText(layout.at(WorkspaceLayout::compactHeader), c.title);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(qv::test::click(*open));
    settle();
    // The sheet slides in, so its position is read only after the movement has had time to end.
    advance(200);
    Gtk::Widget* sheet = layout.at(WorkspaceLayout::sheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->get_toplevel(), &window()) << "inside the window, not a window of its own";
    const auto [x, width] = span(*sheet);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(width, 600);
    // The sheet takes 640 of the window's 800 px, which puts its top at 160 when it rests on the
    // bottom edge.
    EXPECT_EQ(sheet->get_allocated_height(), 640);
    int left = 0, top = 0;
    sheet->translate_coordinates(window(), 0, 0, left, top);
    EXPECT_EQ(top, 800 - 640);
    if (std::string(c.closeBy) == "choice") {
      screenshot("tasks-column-sheet-600-light");
      ASSERT_TRUE(qv::test::click(*findByName(sheet, "Hôm nay")));
      settle();
      EXPECT_EQ(scope().read(taskFilterProvider).period, "today");
    } else if (std::string(c.closeBy) == "tap") {
      // Start and end are the same point, which makes the drag a tap at a chosen place; y = 40 is
      // above the sheet's top at 160.
      ASSERT_TRUE(qv::test::dragPointer(*layout.at(WorkspaceLayout::sheetDim), 300, 40, 300, 40));  // a tap above the sheet
      settle();
    } else {
      // The dialog's scrim lies over the whole window, with nothing of the sheet beside it.
      Gtk::Widget* create = findByName(sheet, "Tạo dự án");
      ASSERT_NE(create, nullptr);
      ASSERT_TRUE(qv::test::click(*create));
      settle();
      Gtk::Window* dialog = nullptr;
      // The dialog may take some time to appear, and it is known by its title because other
      // windows can be open as well.
      ASSERT_TRUE(qv::test::waitUntil([&] {
        for (Gtk::Window* each : Gtk::Window::list_toplevels()) {
          if (each != &window() && each->get_mapped() && findByText(each, "Tạo dự án mới")) dialog = each;
        }
        return dialog != nullptr;
      }));
      // The sheet must be taken out of the layout, not just covered, by the time the dialog is up.
      EXPECT_EQ(layout.at(WorkspaceLayout::sheet), nullptr);
      EXPECT_EQ(layout.at(WorkspaceLayout::sheetDim), nullptr);
      ASSERT_TRUE(qv::test::pressKey(*dialog, GDK_KEY_Escape));
      settle();
    }
    EXPECT_EQ(layout.at(WorkspaceLayout::sheet), nullptr);
  }
}

TEST_F(TasksSectionTest, StoredWidthsLoadClampedAndADragCollapsesTheColumn) {
  // The setting is written before the workspace opens, as it is read while loading.
  storeSetting(planning::kPaneWidthsKey, R"({"nav": 0, "detail": 1000})");
  TasksWorkspace& workspace = openWorkspace();
  // A detail width of 1000 is cut to 820, while a column of 0 is kept, since 0 means collapsed.
  // The third value was not stored and takes its default, the width the column comes back to.
  EXPECT_EQ(scope().read(planning::taskPaneWidthsProvider), (TaskPaneWidths{0, 820, 250}));
  EXPECT_FALSE(workspace.layout()->at(WorkspaceLayout::nav)->get_child_visible());
  // The header's button brings the column back and stores it.
  const auto buttons = mappedOfType<planning::ShowTasksColumnButton>(workspace);
  ASSERT_EQ(buttons.size(), 1u);
  Gtk::Widget* show = findByName(buttons[0], "Hiện cột Công việc");
  ASSERT_NE(show, nullptr);
  ASSERT_TRUE(qv::test::click(*show));
  settle();
  EXPECT_EQ(scope().read(planning::taskPaneWidthsProvider).nav, 250);
  // Storing is finished only after this; reading the setting earlier could still give the old
  // widths.
  finishLoads();
  // The default of -1 can never be a stored width, so a missing key fails the check instead of
  // passing for a collapsed column.
  EXPECT_EQ(Json::parse(storedSetting(planning::kPaneWidthsKey).value_or("{}")).value("nav", -1.0), 250);

  // A drag to 113 px collapses it; the stored widths keep the width from before.
  auto& handle = *dynamic_cast<planning::PaneResizeHandle*>(workspace.layout()->at(WorkspaceLayout::navHandle));
  // The pointer grips the handle at x = 3 and moves 250 - 113 = 137 px to the left, ending at
  // -134. A column of 113 px is too narrow to keep, so it collapses to 0.
  ASSERT_TRUE(qv::test::dragPointer(handle, 3, 200, 3 - (250 - 113), 200));
  settle();
  finishLoads();
  const Json stored = Json::parse(storedSetting(planning::kPaneWidthsKey).value_or("{}"));
  EXPECT_EQ(stored.value("nav", -1.0), 0);
  EXPECT_EQ(stored.value("last_nav", -1.0), 250);
}

TEST_F(TasksSectionTest, TheHandlesTooltipWaitsForAHoverAndStaysAwayDuringADrag) {
  TasksWorkspace& workspace = openWorkspace();
  auto& handle = *dynamic_cast<planning::PaneResizeHandle*>(workspace.layout()->at(WorkspaceLayout::navHandle));
  // The hover begins here, at time 0 of the steps below.
  ASSERT_TRUE(qv::test::movePointer(handle));
  // The times add up to 0, 600 and 700 ms, and the tooltip is offered only at the last.
  struct Step {
    int afterMs;
    bool offered;
  } steps[] = {{0, false}, {600, false}, {100, true}};
  for (const Step& step : steps) {
    advance(step.afterMs);
    EXPECT_EQ(handle.offersTooltip(), step.offered) << step.afterMs;
  }
  EXPECT_EQ(handle.get_tooltip_text(), "Kéo để đổi bề rộng · nhấp đúp để thu gọn");
  // A press withdraws it; the handle follows the drag, so the pointer rests on it and it comes back 700 ms later.
  ASSERT_TRUE(qv::test::dragPointer(handle, 3, 200, 3 + 40, 200));
  EXPECT_FALSE(handle.offersTooltip());
  advance(700);
  EXPECT_TRUE(handle.offersTooltip());
}

TEST_F(TasksSectionTest, TheListTitleIsSetTighter) {
  TasksWorkspace& workspace = openWorkspace();
  int spacing = 0;
  // The same text also names the column's entry, so every match is looked at and only a label with
  // letter spacing sets the value.
  for (Gtk::Widget* found : findAllByText(&workspace, "Được giao cho tôi")) {
    auto* label = dynamic_cast<Gtk::Label*>(found);
    // Matches that are not labels, and labels without attributes, give null here and are passed
    // over.
    PangoAttrList* attributes = label ? gtk_label_get_attributes(label->gobj()) : nullptr;
    if (!attributes) continue;
    PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
    if (auto* attribute = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(it, PANGO_ATTR_LETTER_SPACING))) {
      spacing = attribute->value;
    }
    // The iterator belongs to this code and must be freed, while the attribute belongs to the
    // list; its value was copied out before.
    pango_attr_iterator_destroy(it);
  }
  // Pango counts in 1024ths of a unit: -0.2 × 1024 is -204.8, which rounds to -205.
  EXPECT_EQ(spacing, static_cast<int>(std::lround(-0.2 * PANGO_SCALE)));
}

TEST_F(TasksSectionTest, AProjectsTreeFoldsAndNotesWhatIsLeftOut) {
  // Three nested tasks and 97 flat ones make the 100 shown; with a total of 250 the list ends with
  // the note "100/250".
  Json tasks = Json::array();
  tasks.push_back({{"id", "A"}, {"title", "Việc A"}, {"tree", {{"depth", 0}, {"kids", 1}, {"no", "1"}}}});
  tasks.push_back({{"id", "B"}, {"title", "Việc B"}, {"tree", {{"depth", 1}, {"parent_id", "A"}, {"kids", 1}, {"no", "1.1"}}}});
  tasks.push_back({{"id", "C"}, {"title", "Việc C"}, {"tree", {{"depth", 2}, {"parent_id", "B"}, {"kids", 0}, {"no", "1.1.1"}}}});
  for (int i = 0; i < 97; ++i) tasks.push_back({{"id", "x" + std::to_string(i)}, {"title", "Việc " + std::to_string(i)}});
  // The rule answers only requests for project 9, so the workspace's first list does not get these
  // tasks.
  fixture_.server.script(Json::array({taskRule("list", {{"tasks", tasks}, {"tree", true}, {"total", 250}, {"has_more", true}},
                                               {{"project_id", "9"}})}));
  TasksWorkspace& workspace = openWorkspace();
  planning::projectViewChoice.set(scope(), "list");  // the project page shows its tree in the list view
  // A task is opened first, so the card's action has one to close.
  scope().set(selectedTaskIdProvider, std::optional<std::string>("102"));
  // A chat card's project action opens the section on that project's tree, with no task open.
  cards::CardAction action;
  action.projectId = "9";
  cards::runCardAction(workspace, action);
  finishLoads();
  EXPECT_EQ(scope().read(shell::currentSectionProvider), core::NavSection::tasks);
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::nullopt);
  // The request itself must ask for the tree, besides the answer being marked as one.
  ASSERT_EQ(bodiesOf("list").back().value("tree", false), true);
  EXPECT_EQ(bodiesOf("list").back().value("project_id", ""), "9");
  auto& list = *mappedOfType<planning::TaskList>(workspace).at(0);
  ASSERT_FALSE(list.lines().empty());
  EXPECT_EQ(list.lines().back().text, "Đang hiện 100/250 công việc — lọc hoặc tìm để thu hẹp.");
  scope().set(collapsedTaskIdsProvider, std::set<std::string>{"A"});
  settle();
  std::vector<std::string> ids;
  for (const auto& line : list.lines()) {
    if (line.kind == planning::TaskListLine::task && ids.size() < 2) ids.push_back(line.taskMap["id"]);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"A", "C"}));
  ASSERT_NE(findByName(&workspace, "Thu gọn việc con"), nullptr);
}

TEST_F(TasksSectionTest, AFailedLoadOffersTryAgainAndTheCalendarIsAMonth) {
  // The failure is scripted for one request only, so the retry gets the usual answer.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "list"}, {"status", 500},
                                       {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}, {"times", 1}}}));
  TasksWorkspace& workspace = openWorkspace();
  ASSERT_NE(findByText(&workspace, "Không tải được công việc"), nullptr);
  const std::size_t before = bodiesOf("list").size();
  Gtk::Widget* retry = findByName(&workspace, "Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(qv::test::click(*retry));
  finishLoads();
  // One click on retry sends one request, not several.
  EXPECT_EQ(bodiesOf("list").size(), before + 1);
  EXPECT_EQ(findByText(&workspace, "Không tải được công việc"), nullptr);
  EXPECT_NE(findByText(&workspace, "Gửi báo giá cho khách Hoàng Phát"), nullptr);

  // The calendar choice is kept per account; the today view never offers it.
  planning::myTasksViewChoice.set(scope(), "calendar");
  settle();
  // The weekday heading shows that the month grid has taken the list's place.
  EXPECT_NE(findByText(&workspace, "Chủ nhật"), nullptr);
  EXPECT_TRUE(mappedOfType<planning::TaskList>(workspace).empty());
  screenshot("tasks-calendar-1320-light");
  // The choice is written to storage during this step, so it is read from there only afterwards.
  finishLoads();
  EXPECT_EQ(storedSetting("tasks.my_view"), "calendar");
  scope().set(taskFilterProvider, TaskFilter{"assigned", "today", std::nullopt});
  settle();
  // The list is back although "calendar" is still the stored choice.
  EXPECT_EQ(mappedOfType<planning::TaskList>(workspace).size(), 1u);
}

TEST_F(TasksSectionTest, CreatingOpensItsDialogAndTheDetailClosesItsTask) {
  TasksWorkspace& workspace = openWorkspace();
  // The button is looked for inside the tree, as other parts of the workspace may carry the same
  // name.
  ASSERT_TRUE(qv::test::click(*findByName(mappedOfType<ProjectTree>(workspace).at(0), "Tạo công việc")));
  settle();
  // With no root given the search covers all windows; the dialog is then the window that holds the
  // title.
  Gtk::Widget* title = findByText(nullptr, "Tạo công việc mới");
  ASSERT_NE(title, nullptr);
  auto* dialog = dynamic_cast<Gtk::Window*>(title->get_toplevel());
  ASSERT_NE(dialog, nullptr);
  // Had the text been found in the main window, the click on "Huỷ" would test something else.
  ASSERT_NE(dialog, &window());
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Huỷ")));
  settle();
  EXPECT_EQ(findByText(nullptr, "Tạo công việc mới"), nullptr) << "the dialog closed";

  // A tap on a row opens its task; the detail's "Đóng" closes it.
  ASSERT_TRUE(qv::test::click(*findByName(&workspace, "Họp giao ban sáng")));
  settle();
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::optional<std::string>("102"));
  ASSERT_TRUE(qv::test::click(*findByName(mappedOfType<TaskDetailPanel>(workspace).at(0), "Đóng")));
  settle();
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::nullopt);
}

TEST_F(TasksSectionTest, AWrapRowBreaksWhereItsChildrenNoLongerFit) {
  // The row leaves 8 px between neighbours and 3 px between lines.
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 3);
  for (int width : {100, 100, 100}) {
    auto* child = Gtk::make_managed<Gtk::Box>();
    child->set_size_request(width, 20);
    row->add(*child);
  }
  show(*row);
  struct Case {
    int width;
    // Three children of 100 px end at 316, which fits 400. At 300 the third moves down to y = 20 +
    // 3 = 23. At 90 not even one fits, yet each still gets a line of its own: 0, 23 and 46.
    std::vector<int> xs, ys;
  } cases[] = {{400, {0, 108, 216}, {0, 0, 0}}, {300, {0, 108, 0}, {0, 0, 23}}, {90, {0, 0, 0}, {0, 23, 46}}};
  for (const Case& c : cases) {
    std::vector<int> xs, ys;
    // Positions are worked out for a given width without resizing the window.
    for (const auto& place : row->layoutFor(c.width)) {
      xs.push_back(place.x);
      ys.push_back(place.y);
    }
    EXPECT_EQ(xs, c.xs) << c.width;
    EXPECT_EQ(ys, c.ys) << c.width;
  }
}

TEST_F(TasksSectionTest, AvatarsAndTemplateCardsShowWhatTheirMapsHold) {
  // An icon that is a name such as "mdi-home" is not drawn, and the capital first letter of the
  // person's name takes its place; an emoji is shown as it is. With neither there is a question
  // mark, and a missing or unreadable colour gives the default blue.
  struct Case {
    const char* entity;
    std::string mark;
    bool icon;
    std::uint32_t argb;
  } cases[] = {
      {R"({"name": "kho", "icon": "mdi-home", "color": "#0D9488"})", "K", false, 0xFF0D9488},
      {R"({"name": "Dự án", "icon": "🚀"})", "🚀", true, 0xFF3498DB},
      {R"({"name": "", "color": "xyz"})", "?", false, 0xFF3498DB},
  };
  for (const Case& c : cases) {
    TaskPersonAvatar avatar(Json::parse(c.entity), 20);
    EXPECT_EQ(avatar.mark(), c.mark) << c.entity;
    EXPECT_EQ(avatar.showsIcon(), c.icon) << c.entity;
    EXPECT_EQ(avatar.argb(), c.argb) << c.entity;
  }
  // A path without a host is not taken as an address for a picture.
  EXPECT_EQ(httpAvatarUrl(Json{{"avatar", "/files/a.png"}}), std::nullopt);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // A description made of empty paragraphs counts as none and gets no label, and an empty tag adds
  // nothing beside "5 việc".
  auto* plain = Gtk::make_managed<TemplateCard>(Json{{"name", "Báo cáo"}, {"description", "<p></p><p></p>"}},
                                                std::vector<std::string>{"", "5 việc"}, [] {}, false);
  auto* described = Gtk::make_managed<TemplateCard>(Json{{"name", "Họp"}, {"description", "<p>Ghi &amp; gửi</p>"}},
                                                    std::vector<std::string>{}, [] {}, true);
  box->pack_start(*plain, false, false);
  box->pack_start(*described, false, false);
  show(*box);
  EXPECT_NE(findByText(plain, "5 việc"), nullptr);
  EXPECT_EQ(mappedOfType<Gtk::Label>(*plain).size(), 3u) << "icon, name and tags; no description";
  EXPECT_NE(findByText(described, "Ghi & gửi"), nullptr);
}

TEST_F(TasksSectionTest, ARowBelow460PxShowsOneAssignee) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  auto* row = Gtk::make_managed<TaskRow>();
  // The box is packed without expanding, so the row stays at the 400 px it asks for however wide
  // the window is.
  row->set_size_request(400, -1);
  box->pack_start(*row, false, false);
  Json people = Json::array();
  for (const char* name : {"An", "Bình", "Chi", "Dũng", "Em"}) people.push_back({{"name", name}});
  row->show(Json{{"id", 1}, {"title", "Năm người"}, {"assignees", people}}, {});
  show(*box);
  settle();
  ASSERT_TRUE(row->narrow());
  AvatarStack& stack = *mappedOfType<AvatarStack>(*row).at(0);
  EXPECT_EQ(stack.shownCount(), 1);
  EXPECT_EQ(stack.hiddenCount(), 4);
  // The tooltip names all five people, including the four the row has no room for.
  EXPECT_EQ(stack.get_tooltip_text(), "An, Bình, Chi, Dũng, Em");
  AvatarStack wide(toMapList(people), 22, 3);
  // Five people with at most three shown leave two hidden.
  EXPECT_EQ(wide.hiddenCount(), 2);
  // Each avatar adds 70% of its size, as neighbours overlap by 30%, and the last one adds the
  // rest: 77 + 6.6 = 83.6, cut to 83.
  EXPECT_EQ(AvatarStack(toMapList(people), 22, 5).stackWidth(), static_cast<int>(5 * 0.7 * 22 + 0.3 * 22));
}

TEST_F(TasksSectionTest, Screenshots) {
  // The day must be set before the workspace opens, as the groups by due date depend on it.
  clock_.advance(97'670'800'000);  // to 2026-12-19 09:00 UTC, the day the scripted tasks are dated around
  TasksWorkspace& workspace = openWorkspace();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    for (int width : {1320, 900, 600}) {
      sizeTo(width, 840);
      finishLoads();
      // The pointer rests on a group's heading, where no tooltip or hover shows in the picture.
      Gtk::Widget* rest = findByText(mappedOfType<planning::TaskList>(workspace).at(0), "Quá hạn");
      ASSERT_NE(rest, nullptr);
      ASSERT_TRUE(qv::test::movePointer(*rest));
      // Time passes so that fades and hover effects have ended when the picture is taken.
      advance(400);
      screenshot("tasks-section-" + std::to_string(width) + (theme == ui::Brightness::light ? "-light" : "-dark"));
    }
  }
}

}  // namespace
}  // namespace qv::tasks
