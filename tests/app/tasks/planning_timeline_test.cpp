// The project timeline in a real window against the scripted server: the axis and the first
// scroll, folding and searching, and bars moved and stretched by real pointer drags.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <cmath>
#include <cstdlib>

#include "app/planning/planning_ui_timeline.h"
#include "app/planning/planning_ui_timeline_name_row.h"
#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"
#include "tests/app/tasks/tasks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::planning {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using tasks::test::taskRule;

Json bar(int id, int parent, const char* text, const char* start, const char* end, Json extra = Json::object()) {
  Json t{{"id", id}, {"parent", parent}, {"text", text}, {"uid", "CV-" + std::to_string(id)}, {"start_date", start},
         {"end_date", end}, {"can_edit", true}, {"status_color", "#3B82F6"}, {"status_name", "Đang làm"},
         {"progress", 0.25}};
  for (auto it = extra.begin(); it != extra.end(); ++it) t[it.key()] = it.value();
  return t;
}

// Today 2026-03-18; the rows run from 03-10 to 03-25.
Json plan() {
  return Json::array({bar(1, 0, "Giai đoạn móng", "2026-03-10", "2026-03-25", {{"is_phase", true}, {"can_edit", false}}),
                      bar(2, 1, "Đào móng", "2026-03-10", "2026-03-13"),
                      bar(3, 2, "Đổ bê tông lót", "2026-03-12", "2026-03-18", {{"progress", 0}}),
                      bar(4, 0, "Nghiệm thu", "2026-03-20", "2026-03-22", {{"can_edit", false}})});
}

class TimelineTest : public tasks::test::TasksUiTest {
 protected:
  void SetUp() override {
    TasksUiTest::SetUp();
    clock_.advance(73'824'400'000);  // to 2026-03-18 09:00 UTC
  }
  ProjectTimeline& open(Json tasks, Json more = Json::array()) {
    Json rules = Json::array({taskRule("timeline", {{"data", std::move(tasks)}})});
    for (const Json& rule : more) rules.push_back(rule);
    fixture_.server.script(rules);
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    timeline_ = Gtk::make_managed<ProjectTimeline>(7);
    host->add(*timeline_);
    timeline_->setScope(&scope());
    show(*host);
    finishLoads();
    EXPECT_TRUE(qv::test::waitUntil([&] { return timeline_->barRowOf("2") != nullptr || timeline_->rows().empty(); }));
    settle();
    return *timeline_;
  }
  // Scrolls the body to its start, where the bars of 03-10 are in view.
  void scrollToStart() {
    timeline_->bodyAdjustment()->set_value(0);
    settle();
  }
  // The bar's left edge and vertical centre inside its row, in the row's own pixels.
  std::pair<int, int> barStart(const std::string& id) {
    TimelineBarRow* row = timeline_->barRowOf(id);
    const TimelineBarGeometry g = timelineBarGeometry(row->row(), barContext());
    return {static_cast<int>(g.left - timeline_->bodyOffset()), kTimelineRowHeight / 2};
  }
  TimelineBarContext barContext() {
    TimelineBarContext context;
    context.days = timeline_->days();
    context.today = {2026, 3, 18};
    context.offset = timeline_->bodyOffset();
    return context;
  }
  const TimelineRow& rowOf(const std::string& id) {
    for (const TimelineRow& row : timeline_->rows()) {
      if (jsonTextForm(row.task["id"]) == id) return row;
    }
    throw std::logic_error("no row " + id);
  }
  ProjectTimeline* timeline_ = nullptr;
};

TEST_F(TimelineTest, TheDayAxisSpansTheRowsAndOpensWithTodayNearTheLeft) {
  ProjectTimeline& timeline = open(plan());
  EXPECT_EQ(timeline.days().origin, (core::CalendarDate{2026, 3, 2}));
  EXPECT_DOUBLE_EQ(timeline.days().width(), 1496);
  // Today's column 16 x 34 px into the axis starts 170 px from the left edge: the nearest whole
  // column to 160 px.
  EXPECT_DOUBLE_EQ(timeline.bodyOffset(), 374);
  EXPECT_NE(findByText(&timeline, "4 công việc · kéo thanh để dời lịch, kéo mép để đổi ngày"), nullptr);
  EXPECT_EQ(bodiesOf("timeline").at(0).value("project_id", Json()), Json("7"));

  // The month scale keeps the day in the middle of the view.
  Gtk::Widget* month = findByText(&timeline, "Tháng");
  ASSERT_NE(month, nullptr);
  ASSERT_TRUE(qv::test::click(*month));
  settle();
  EXPECT_EQ(timeline.scale(), "month");
  EXPECT_EQ(timeline.days().origin, (core::CalendarDate{2026, 2, 1}));
  // 03-10 - 30 days is 02-08, so 02-01; 03-25 + 60 days is 05-24.
  EXPECT_NEAR(timeline.days().width(), 112 * 4.6, 1e-9);
  screenshot("planning-timeline-month");
}

TEST_F(TimelineTest, FoldingAllPhasesCountsTheHiddenAndASearchShowsTheChain) {
  ProjectTimeline& timeline = open(Json::array({plan()[0], plan()[1], plan()[2]}));
  Gtk::Widget* fold = findByName(&timeline, "Thu gọn mọi giai đoạn");
  ASSERT_NE(fold, nullptr);
  ASSERT_TRUE(qv::test::click(*fold));
  settle();
  EXPECT_NE(findByText(&timeline, "1/3 công việc"), nullptr);
  ASSERT_NE(findByName(&timeline, "Mở mọi giai đoạn"), nullptr);

  scope().set(tasks::taskSearchProvider, std::string("bê tông"));
  settle();
  ASSERT_EQ(timeline.rows().size(), 3u);
  EXPECT_EQ(timeline.rows()[2].depth, 2);
  scope().set(tasks::taskSearchProvider, std::string());
  settle();

  // A phase row's own toggle opens it again.
  ASSERT_TRUE(qv::test::click(*findByName(&timeline, "Mở giai đoạn")));
  settle();
  EXPECT_EQ(timeline.rows().size(), 3u);
}

TEST_F(TimelineTest, ARecycledNameRowShowsOnlyWhatItsNewRowHas) {
  auto* row = Gtk::make_managed<TimelineNameRow>();
  show(*row);
  TimelineRow phase;
  phase.task = plan()[0];
  phase.task["assigned_users"] = Json::array({{{"id", 3}, {"name", "Lan Anh"}}});
  TimelineRow plain;
  plain.task = plan()[3];
  int toggled = 0;

  row->show(phase, true, false, [&] { ++toggled; });
  settle();
  EXPECT_NE(findByName(row, "Mở giai đoạn"), nullptr);
  EXPECT_NE(findByName(row, "Lan Anh"), nullptr);

  row->show(plain, false, false, {});
  settle();
  for (const char* name : {"Mở giai đoạn", "Thu gọn giai đoạn", "Lan Anh"}) EXPECT_EQ(findByName(row, name), nullptr) << name;
  EXPECT_NE(findByText(row, "Nghiệm thu"), nullptr);

  row->show(phase, false, false, [&] { ++toggled; });
  settle();
  Gtk::Widget* fold = findByName(row, "Thu gọn giai đoạn");
  ASSERT_NE(fold, nullptr);
  ASSERT_TRUE(qv::test::click(*fold));
  EXPECT_EQ(toggled, 1);
}

TEST_F(TimelineTest, DraggingABarSendsTheNewDaysAndShowsThemAtOnce) {
  ProjectTimeline& timeline = open(plan(), Json::array({taskRule("schedule", Json::object())}));
  scrollToStart();
  // Let go off the bars the user sees, over the names left of them: nothing is sent.
  {
    auto [x, y] = barStart("2");
    ASSERT_TRUE(qv::test::dragPointer(*timeline.barRowOf("2"), x + 40, y, -30, y));
    settle();
    EXPECT_TRUE(bodiesOf("schedule").empty()) << "let go over the names";
  }
  struct Case {
    const char* what;
    int fromOffset;  // px right of the bar's left edge
    int dx;
    const char* start;
    const char* due;
  } cases[] = {
      // 03-10 to 03-13 (last day 03-12) moved by two days.
      {"the body, +2 days", 40, 68, "2026-03-12", "2026-03-14"},
      {"16 px is no day: nothing is sent", 40, 16, nullptr, nullptr},
      {"the right handle, +1 day", 3 * 34 - 3, 34, "2026-03-10", "2026-03-13"},
      {"the left handle, -1 day", 3, -34, "2026-03-09", "2026-03-12"},
  };
  for (const Case& c : cases) {
    const std::size_t sent = bodiesOf("schedule").size();
    auto [x, y] = barStart("2");
    ASSERT_TRUE(qv::test::dragPointer(*timeline.barRowOf("2"), x + c.fromOffset, y, x + c.fromOffset + c.dx, y)) << c.what;
    settle();
    const auto bodies = bodiesOf("schedule");
    if (!c.start) {
      EXPECT_EQ(bodies.size(), sent) << c.what;
      continue;
    }
    ASSERT_EQ(bodies.size(), sent + 1) << c.what;
    const Json& body = bodies.back();
    EXPECT_EQ(body.value("task_id", Json()), Json("2")) << c.what;
    EXPECT_EQ(body.value("start_date", Json()), Json(c.start)) << c.what;
    EXPECT_EQ(body.value("due_date", Json()), Json(c.due)) << c.what;
    // The bar stays at its new place until the answer reloads; the scripted answer keeps the old dates.
    finishLoads();
  }
  // A bar that may not be edited does not move.
  const std::size_t sent = bodiesOf("schedule").size();
  auto [x, y] = barStart("4");
  ASSERT_TRUE(qv::test::dragPointer(*timeline.barRowOf("4"), x + 20, y, x + 88, y));
  settle();
  EXPECT_EQ(bodiesOf("schedule").size(), sent);
  EXPECT_EQ(scope().read(tasks::selectedTaskIdProvider), std::optional<std::string>("4"));
}

TEST_F(TimelineTest, ARefusedSchedulePutsTheBarBackWithTheServersReason) {
  Json refusal{{"path", "/api/v1/app/api-task"}, {"action", "schedule"}, {"status", 422},
               {"body", {{"status", "error"}, {"message", "Công việc đã khoá, không dời được"}}}, {"hold", "schedule"}};
  ProjectTimeline& timeline = open(plan(), Json::array({refusal}));
  scrollToStart();
  auto [x, y] = barStart("2");
  ASSERT_TRUE(qv::test::dragPointer(*timeline.barRowOf("2"), x + 40, y, x + 40 + 68, y));
  settle();
  EXPECT_EQ(rowOf("2").first, (core::CalendarDate{2026, 3, 12})) << "shown at once";
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "schedule"}});
  EXPECT_TRUE(qv::test::waitUntil([&] {
    settle();
    return rowOf("2").first == core::CalendarDate{2026, 3, 10};
  }));
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(nullptr, "Công việc đã khoá, không dời được") != nullptr; }));
}

// The screen closes while its schedule is on its way: the answer changes nothing on screen and
// shows nothing, yet every task view reloads.
TEST_F(TimelineTest, AnAnswerAfterTheScreenClosedOnlyBumpsTheRefreshCounter) {
  Json held = taskRule("schedule", Json::object());
  held["hold"] = "moved";
  ProjectTimeline& timeline = open(plan(), Json::array({held}));
  scrollToStart();
  auto [x, y] = barStart("2");
  ASSERT_TRUE(qv::test::dragPointer(*timeline.barRowOf("2"), x + 40, y, x + 40 + 34, y));
  settle();
  ASSERT_EQ(bodiesOf("schedule").size(), 1u);
  const int refresh = scope().read(tasks::taskRefreshProvider);
  window().remove();
  settle();
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "moved"}});
  EXPECT_TRUE(qv::test::waitUntil([&] { return scope().read(tasks::taskRefreshProvider) != refresh; }));
  settle();
}

TEST_F(TimelineTest, AFailureOrAnEmptyProjectReplacesTheChart) {
  struct Case {
    const char* what;
    Json rule;
    const char* shown;
  } cases[] = {
      {"a failure", Json{{"path", "/api/v1/app/api-task"}, {"action", "timeline"}, {"status", 400},
                         {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}},
       "Máy chủ bận"},
      {"no tasks", taskRule("timeline", {{"data", Json::array()}}), "Dự án chưa có công việc"},
  };
  for (const Case& c : cases) {
    fixture_.server.script(Json::array({c.rule}));
    auto* timeline = Gtk::make_managed<ProjectTimeline>(8);  // reopened: it loads again
    timeline->setScope(&scope());
    show(*timeline);
    finishLoads();
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settle();
      return findByText(timeline, c.shown) != nullptr;
    })) << c.what << " after " << bodiesOf("timeline").size() << " reads";
    EXPECT_EQ(timeline->barList(), nullptr) << c.what;
    window().remove();
    settle();
  }
}

TEST_F(TimelineTest, AnUnfinishedTaskPastItsLastDayHasARedBorder) {
  // Task 2's last day is 03-12, task 3's 03-17: both overdue; task 4 is still ahead.
  ProjectTimeline& timeline = open(plan());
  scrollToStart();
  for (const auto& [id, overdue] : std::vector<std::pair<std::string, bool>>{{"2", true}, {"3", true}, {"4", false}}) {
    TimelineBarRow* row = timeline.barRowOf(id);
    const TimelineBarGeometry g = timelineBarGeometry(row->row(), barContext());
    // The right end's border, in the middle of the bar's height.
    const auto pixel = qv::test::pixelAt(*row, static_cast<int>(g.left + g.width - 1 - timeline.bodyOffset()), kTimelineRowHeight / 2);
    const bool red = pixel[0] > 180 && pixel[1] < 140 && pixel[2] < 140;
    EXPECT_EQ(red, overdue) << id << ": " << pixel[0] << "," << pixel[1] << "," << pixel[2];
  }
  screenshot("planning-timeline-day");
}

// Sixty rows, far more than the window shows, over three years.
Json longPlan() {
  Json tasks = Json::array();
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i + 1);
    tasks.push_back(bar(i + 1, 0, ("Hạng mục " + n).c_str(), i == 0 ? "2025-01-06" : "2026-03-10",
                        i == 59 ? "2027-12-20" : "2026-03-12"));
  }
  return tasks;
}

TEST_F(TimelineTest, NamesAndBarsScrollTogetherAndAYearsLongAxisStaysAsWideAsTheView) {
  ProjectTimeline& timeline = open(longPlan());
  EXPECT_GT(timeline.days().width(), 30000) << "wider than an X window may be";
  VirtualList* bars = timeline.barList();
  ASSERT_NE(bars, nullptr);
  for (std::size_t i : bars->rowsWithWidgets()) {
    EXPECT_LE(bars->widgetFor(i)->get_allocated_width(), window().get_allocated_width());
  }
  auto* names = dynamic_cast<VirtualList*>(findByName(&timeline, "Tên công việc"));
  ASSERT_NE(names, nullptr);
  // The wheel over the names moves the bars, and the wheel over the bars moves the names.
  ASSERT_TRUE(qv::test::scrollWheel(*names, 3));
  settle();
  EXPECT_GT(names->verticalAdjustment()->get_value(), 0);
  EXPECT_EQ(bars->verticalAdjustment()->get_value(), names->verticalAdjustment()->get_value());
  ASSERT_TRUE(qv::test::scrollWheel(*bars, -1));
  settle();
  EXPECT_EQ(names->verticalAdjustment()->get_value(), bars->verticalAdjustment()->get_value());

  // "Hôm nay" brings today back 160 px from the left edge, to the nearest whole column.
  timeline.bodyAdjustment()->set_value(0);
  ASSERT_TRUE(qv::test::click(*findByName(&timeline, "Hôm nay")));
  advance(400);
  const double today = core::daysBetween(timeline.days().origin, {2026, 3, 18}) * 34.0;
  EXPECT_DOUBLE_EQ(timeline.bodyOffset(), std::round((today - 160) / 34) * 34);
}

TEST_F(TimelineTest, TheHandleWidensTheNamesWithinTheirLimits) {
  ProjectTimeline& timeline = open(plan());
  Gtk::Widget* handle = findByName(&timeline, "Đổi độ rộng cột công việc");
  ASSERT_NE(handle, nullptr);
  struct Case {
    int dx;
    double shown;
  } cases[] = {{-400, 180}, {100, 280}, {600, 0.42 * (1320 - 32)}};  // at most 0.42 of the panel
  for (const Case& c : cases) {
    const int h = handle->get_allocated_height();
    ASSERT_TRUE(qv::test::dragPointer(*handle, 2, h / 2, 2 + c.dx, h / 2));
    settle();
    EXPECT_NEAR(timeline.shownLeftWidth(), c.shown, 1e-6) << c.dx;
  }
  // A narrow window narrows the column again, whatever was dragged.
  sizeTo(600, 700);
  EXPECT_NEAR(timeline.shownLeftWidth(), 0.42 * (600 - 32), 1e-6);
}

// In windows of 900 and 600 px the names give up their avatars and percentages and show whole, the chart
// opens on weeks, on a whole column and with a bar in view, also when every bar lies far from
// today; the hint wraps rather than ending in "…".
TEST_F(TimelineTest, ANarrowTimelineShowsWholeNamesAndOpensWithABarInView) {
  Json early = Json::array({bar(11, 0, "Chuẩn bị mặt bằng", "2026-01-05", "2026-01-16"),
                            bar(12, 11, "San lấp và đầm nén", "2026-01-07", "2026-01-14"),
                            bar(13, 12, "Đo độ chặt nền", "2026-01-09", "2026-01-12")});
  struct Case {
    int width;
    Json tasks;
    const char* what;
  // The widths the chart has in windows of 600 px (beside the rail) and 900 px (beside the
  // rail and the sidebar).
  } cases[] = {{527, plan(), "bars around today"}, {574, plan(), "bars around today"},
               {527, early, "every bar two months before today"}};
  for (const Case& c : cases) {
    window().resize(c.width, 700);
    if (window().get_child()) window().remove();
    // The view decides its form at its first width: the window takes its own first.
    ASSERT_TRUE(qv::test::waitUntil([&] { return window().get_allocated_width() == c.width; })) << c.width;
    ProjectTimeline& timeline = open(c.tasks);
    ASSERT_TRUE(qv::test::waitUntil([&] { return timeline.scale() == "week"; }))
        << c.width << " " << c.what << " window " << window().get_allocated_width() << " page "
        << timeline.bodyAdjustment()->get_page_size();
    settle();
    EXPECT_TRUE(timeline.narrow()) << c.width;
    const double offset = timeline.bodyOffset(), page = timeline.bodyAdjustment()->get_page_size();
    EXPECT_NEAR(std::fmod(offset, timeline.days().dayWidth), 0, 1e-6) << c.width << " " << c.what;
    int inView = 0;
    for (const TimelineRow& row : timeline.rows()) {
      const double left = timeline.days().xOf(row.first), right = timeline.days().xOf(row.end);
      if (right > offset && left < offset + page) ++inView;
    }
    EXPECT_GE(inView, 1) << c.width << " " << c.what;
    VirtualList* names = timeline.nameList();
    ASSERT_NE(names, nullptr);
    std::size_t seen = 0;
    for (std::size_t i : names->rowsWithWidgets()) {
      auto* name = static_cast<TimelineNameRow*>(names->widgetFor(i));
      if (!name || !name->get_mapped()) continue;
      ++seen;
      EXPECT_TRUE(name->narrow()) << c.width;
      EXPECT_FALSE(name->titleCut()) << c.width << " " << jsonTextForm(timeline.rows()[i].task["text"]);
    }
    EXPECT_EQ(seen, timeline.rows().size()) << c.width;
    for (Gtk::Label* label : shell::test::mappedOfType<Gtk::Label>(timeline)) {
      if (label->get_text().find("kéo thanh") == std::string::npos) continue;
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << c.width;
    }
    screenshot("planning-timeline-narrow-" + std::to_string(c.width));
  }
  window().resize(1320, 840);
}

// Scrolled past a month's first day, the header still names that month at its left edge.
TEST_F(TimelineTest, TheMonthInViewIsNamedAtTheHeadersLeftEdge) {
  ProjectTimeline& timeline = open(plan());
  Gtk::Widget* header = timeline.timeHeader();
  ASSERT_NE(header, nullptr);
  auto inkLeft = [&] {
    // Any pixel of the upper band's first 80 px far from the panel's colour is the caption's ink.
    const auto panel = qv::test::pixelAt(*header, header->get_allocated_width() - 2, 3);
    for (int y = 2; y < kTimelineHeaderHeight / 2 - 2; y += 2) {
      for (int x = 4; x < 84; x += 2) {
        const auto pixel = qv::test::pixelAt(*header, x, y);
        if (std::abs(pixel[0] - panel[0]) + std::abs(pixel[1] - panel[1]) + std::abs(pixel[2] - panel[2]) > 90) return true;
      }
    }
    return false;
  };
  timeline.bodyAdjustment()->set_value(0);
  settle();
  EXPECT_TRUE(inkLeft()) << "the axis's own first caption";
  // 03-12, ten columns in: the caption of March began left of the view.
  timeline.bodyAdjustment()->set_value(10 * 34);
  settle();
  qv::test::waitForFrame(*header);
  EXPECT_TRUE(inkLeft()) << "March named at the left edge";
  EXPECT_NEAR(std::fmod(timeline.bodyOffset(), 34), 0, 1e-6);
  // A position between two columns moves to the nearest whole one.
  timeline.bodyAdjustment()->set_value(10 * 34 + 20);
  EXPECT_DOUBLE_EQ(timeline.bodyOffset(), 11 * 34);
}

}  // namespace
}  // namespace qv::planning
