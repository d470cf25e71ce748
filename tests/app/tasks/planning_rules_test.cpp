// The workspace's rules without a server: the list request, due groups, folding, pane widths.
#include <gtest/gtest.h>

#include "app/planning/planning_state.h"
#include "app/tasks/tasks_state.h"

namespace qv::planning {
namespace {

using core::CalendarDate;
using tasks::TaskFilter;

TEST(PlanningRulesTest, TheListRequestOfEachView) {
  // A due filter overrides the chosen state: the second case asks for "done" and still sends
  // "active". A project filter adds project_id and tree. The search is trimmed before it becomes
  // q, and an empty one is left out.
  struct Case {
    TaskFilter filter;
    std::string state;
    std::string search;
    Json request;
  } cases[] = {
      {TaskFilter{}, "active", "", Json::parse(R"({"view": "assigned", "state": "active", "per_page": 100})")},
      {TaskFilter{"assigned", "overdue", std::nullopt}, "done", "",
       Json::parse(R"({"view": "assigned", "due": "overdue", "state": "active", "per_page": 100})")},
      {TaskFilter::project("7"), "all", "  TSK-1 ",
       Json::parse(R"({"view": "all", "project_id": "7", "state": "all", "q": "TSK-1", "tree": true, "per_page": 100})")},
  };
  for (const Case& c : cases) EXPECT_EQ(taskListRequest(c.filter, c.state, c.search), c.request) << c.request.dump();
}

TEST(PlanningRulesTest, DueGroupsEndTheWeekOnSunday) {
  // 18 December 2026 is a Friday. Sunday the 20th still belongs to its week and Monday the 21st
  // does not; seen from that Sunday, Tuesday the 22nd is already the next week.
  const CalendarDate friday{2026, 12, 18}, sunday{2026, 12, 20};
  struct Case {
    const char* task;
    CalendarDate today;
    const char* group;
  } cases[] = {
      {R"({"due_date": "2026-12-19"})", friday, "Ngày mai"},
      {R"({"due_date": "2026-12-20T10:00:00"})", friday, "Tuần này"},
      {R"({"due_date": "2026-12-21"})", friday, "Sắp tới"},
      {R"({"due_date": "2026-12-22"})", sunday, "Sắp tới"},
      {R"({"due_date": "2026-12-17"})", friday, "Hôm nay"},
      {R"({"due_date": "2026-12-17", "is_overdue": true})", friday, "Quá hạn"},
      {R"({"due_date": "2026-12-17", "is_overdue": true, "is_done": true})", friday, "Đã xong"},
      {R"({"due_date": "sai"})", friday, "Chưa có hạn"},
  };
  // Flags come before dates: done wins over overdue, and overdue over the day. A past day without
  // the overdue flag is shown under today, and an unreadable date counts as none.
  for (const Case& c : cases) EXPECT_EQ(taskDueBucket(Json::parse(c.task), c.today), c.group) << c.task;
}

TEST(PlanningRulesTest, FoldingHidesOnlyDirectSubtasks) {
  const auto tasks = Json::parse(R"([
      {"id": "A", "tree": {"depth": 0, "kids": 1}},
      {"id": "B", "tree": {"depth": 1, "parent_id": "A", "kids": 1}},
      {"id": "C", "tree": {"depth": 2, "parent_id": "B", "kids": 0}}])").get<std::vector<Json>>();
  auto ids = [](const std::vector<Json>& shown) {
    std::vector<std::string> out;
    for (const Json& t : shown) out.push_back(t["id"]);
    return out;
  };
  // A row is hidden only when its own parent is folded. Folding A removes B but leaves C, whose
  // parent B is not folded; folding both leaves A alone.
  EXPECT_EQ(ids(visibleTreeTasks(tasks, {"A"})), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ids(visibleTreeTasks(tasks, {"A", "B"})), (std::vector<std::string>{"A"}));
  EXPECT_EQ(parentTaskIds(tasks), (std::vector<std::string>{"A", "B"}));
}

TEST(PlanningRulesTest, StoredPaneWidthsAreClampedOrIgnored) {
  // A nav of 0 is kept, while 100 is raised to 190; detail is held between 380 and 820. A missing
  // field takes its default, but one field of the wrong type rejects the whole text.
  const std::pair<const char*, std::optional<TaskPaneWidths>> cases[] = {
      {R"({"nav": 0, "detail": 1000})", TaskPaneWidths{0, 820, 250}},
      {R"({"nav": 100, "detail": 10, "last_nav": 999})", TaskPaneWidths{190, 380, 420}},
      {R"({})", TaskPaneWidths{}},
      {R"({"nav": "wide"})", std::nullopt},
      {R"([1, 2])", std::nullopt},
      {"không phải JSON", std::nullopt},
  };
  for (const auto& [text, widths] : cases) EXPECT_EQ(decodePaneWidths(text), widths) << text;
  EXPECT_EQ(decodePaneWidths(encodePaneWidths({0, 460, 300})), (TaskPaneWidths{0, 460, 300}));
}

TEST(PlanningRulesTest, ViewTitles) {
  // The due part names the view when it is set, and an empty one falls back to the view's own
  // title. A project filter has no personal title and gets that of the assigned tasks.
  EXPECT_EQ(personalViewTitle({"assigned", "week", std::nullopt}), "Tuần này");
  EXPECT_EQ(personalViewTitle({"following", "", std::nullopt}), "Đang theo dõi");
  EXPECT_EQ(personalViewTitle(TaskFilter::project("3")), "Được giao cho tôi");
}

}  // namespace
}  // namespace qv::planning
