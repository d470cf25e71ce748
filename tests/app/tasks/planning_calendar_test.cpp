// The task calendar in a real window against the scripted server: its request, the month grid
// and the week strip, the undated tasks' panel, and moving tasks with real pointer drags.
#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>

#include "app/planning/planning_calendar.h"
#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_calendar.h"
#include "app/planning/planning_ui_calendar_agenda.h"
#include "app/planning/planning_ui_calendar_chip.h"
#include "app/planning/planning_ui_calendar_month.h"
#include "app/planning/planning_ui_calendar_week.h"
#include "app/server/server_cached_read.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/tasks/tasks_test_support.h"
#include "tests/support/ui/ui_test_drag.h"

namespace qv::planning {
namespace {

using core::CalendarDate;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using tasks::test::taskAnswer;

// The members of extra are laid over the rule and replace those of the same name as a whole. A
// "hold" is added, while a "body" or "status" takes the place of the usual one.
Json calendarRule(Json data, Json extra = Json::object()) {
  Json rule{{"path", "/api/v1/app/api-task"}, {"action", "calendar"}, {"status", 200}, {"body", taskAnswer(std::move(data))}};
  rule.update(extra);
  return rule;
}

// Answers an update with an empty success unless extra says otherwise, for example with {"status",
// 422} and a body of its own for a refusal.
Json updateRule(Json extra) {
  Json rule{{"path", "/api/v1/app/api-task"}, {"action", "update"}, {"status", 200}, {"body", taskAnswer(Json::object())}};
  rule.update(extra);
  return rule;
}

// A view showing what make builds, so the chips inside find the account's scope.
class BuiltBy : public View {
 public:
  explicit BuiltBy(std::function<Gtk::Widget*()> make) : make_(std::move(make)) {}

 protected:
  // make runs when the view is built and not when it is constructed, so what it captures by
  // reference has to live until then.
  Gtk::Widget* build() override { return make_(); }

 private:
  std::function<Gtk::Widget*()> make_;
};

// Opens the calendar on a chosen day and moves chips with the real pointer. openCalendar has to
// run before the helpers that search host_. Widgets are looked up by day or title on each use,
// because a reload or a change of width may replace them.
class PlanningCalendarTest : public tasks::test::TasksUiTest {
 protected:
  TaskCalendar& openCalendar(const char* mode, CalendarDate focus) {
    // Mode and focus day are set before the calendar exists, so its first request already asks for
    // the wanted range and not for today's.
    calendarModeChoice.set(scope(), mode);
    scope().set(chosenCalendarFocusProvider, std::optional<CalendarDate>(focus));
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    calendar_ = Gtk::make_managed<TaskCalendar>();
    calendar_->setScope(&scope());
    host_->add(*calendar_);
    show(*host_);
    settle();
    finishLoads();
    return *calendar_;
  }
  // The month cell or week column of a day.
  Gtk::Widget* dayOf(CalendarDate day) {
    // Tries month cells and then week columns, so callers need not know the mode. Null means that
    // the day is outside the range shown; a day that is merely scrolled out of sight is still
    // found.
    for (auto* cell : mappedOfType<CalendarDayCell>(*host_)) {
      if (cell->day() == day) return cell;
    }
    for (auto* column : mappedOfType<CalendarWeekColumn>(*host_)) {
      if (column->day() == day) return column;
    }
    return nullptr;
  }
  CalendarTaskChip* chipOf(Gtk::Widget& root, const std::string& title) {
    // The search is limited to root, which lets a test tell a chip in a day, in the panel or in a
    // dialog from one with the same title elsewhere.
    for (auto* chip : mappedOfType<CalendarTaskChip>(root)) {
      if (chip->task().value("title", "") == title) return chip;
    }
    return nullptr;
  }
  // Presses on the chip, moves the pointer to the day's centre and releases it there; midway runs
  // with the chip held there.
  void dragTo(const std::string& title, CalendarDate day, const std::function<void()>& midway = {}) {
    // A failed assertion leaves only this helper, and the test goes on after the call. That is why
    // the tests check the updates or the chips afterwards.
    CalendarTaskChip* chip = chipOf(*host_, title);
    ASSERT_NE(chip, nullptr) << title;
    Gtk::Widget* target = dayOf(day);
    ASSERT_NE(target, nullptr) << formatIsoDay(day);
    qv::test::waitForFrame(*chip);
    int x = 0, y = 0;
    // The pointer helpers measure from the chip, so the day's centre is translated into the chip's
    // coordinates and may well be negative.
    ASSERT_TRUE(target->translate_coordinates(*chip, target->get_allocated_width() / 2,
                                              target->get_allocated_height() / 2, x, y));
    const int middle = chip->get_allocated_height() / 2;
    // Both branches take the chip 10 px from its left edge at half its height. The holding variant
    // is used only when there is something to run before the release.
    ASSERT_TRUE(midway ? qv::test::dragPointerHolding(*chip, 10, middle, x, y, midway)
                       : qv::test::dragPointer(*chip, 10, middle, x, y))
        << title;
    settle();
  }
  // Presses on the chip and lets it go at (x, y) of over, wherever that is on the screen; midway
  // runs with the chip held there.
  void dropOver(CalendarTaskChip& chip, Gtk::Widget& over, int x, int y, const std::function<void()>& midway) {
    // The drawn position counts for a real pointer, so the chip gets a frame before the
    // coordinates are worked out.
    qv::test::waitForFrame(chip);
    int toX = 0, toY = 0;
    ASSERT_TRUE(over.translate_coordinates(chip, x, y, toX, toY));
    const int middle = chip.get_allocated_height() / 2;
    ASSERT_TRUE(qv::test::dragPointerHolding(chip, 10, middle, toX, toY, midway));
    settle();
  }
  // The root point of (x, y) of widget.
  static std::pair<int, int> rootPointOf(Gtk::Widget& widget, int x, int y) {
    // Goes from the widget to its top-level window and adds that window's place on the screen.
    // Points from different windows become comparable this way, which the dialog test needs. The
    // window has to be realized already.
    Gtk::Widget* top = widget.get_toplevel();
    int inTopX = 0, inTopY = 0, originX = 0, originY = 0;
    widget.translate_coordinates(*top, x, y, inTopX, inTopY);
    top->get_window()->get_origin(originX, originY);
    return {originX + inTopX, originY + inTopY};
  }
  // The day whose cell or column spans the root point, shown or not: where a drop hit-tested by
  // rectangles alone would go.
  std::optional<CalendarDate> dayUnder(std::pair<int, int> root) {
    auto spans = [&](Gtk::Widget& day) {
      const auto [left, top] = rootPointOf(day, 0, 0);
      // The left and top edges count as inside, the right and bottom ones do not, so a point on
      // the border of two neighbours belongs to one of them. Clipping and covering widgets are
      // left out of the sum on purpose, so a hidden day is found too.
      return root.first >= left && root.second >= top && root.first < left + day.get_allocated_width() &&
             root.second < top + day.get_allocated_height();
    };
    for (auto* cell : mappedOfType<CalendarDayCell>(*host_)) {
      if (spans(*cell)) return cell->day();
    }
    for (auto* column : mappedOfType<CalendarWeekColumn>(*host_)) {
      if (spans(*column)) return column->day();
    }
    return std::nullopt;
  }
  // Gathers all days that are lit, not just the expected one, so a second light left on somewhere
  // makes the comparison fail.
  std::vector<std::string> litDays() {
    std::vector<std::string> lit;
    for (auto* cell : mappedOfType<CalendarDayCell>(*host_)) {
      if (cell->heldOver()) lit.push_back(formatIsoDay(cell->day()));
    }
    for (auto* column : mappedOfType<CalendarWeekColumn>(*host_)) {
      if (column->heldOver()) lit.push_back(formatIsoDay(column->day()));
    }
    return lit;
  }
  std::vector<Json> updates() { return bodiesOf("update"); }
  // "Đổ bê tông" alone, due at due, and updates answered at once.
  void serveOneTask(const char* due) {
    // Scripts both actions in one call, so a drop that wrongly goes through would get an answer
    // and show up in updates().
    fixture_.server.script(Json::array(
        {calendarRule({{"tasks", {{{"id", 5}, {"title", "Đổ bê tông"}, {"due_date", due}}}}, {"unscheduled", Json::array()}}),
         updateRule(Json::object())}));
  }
  // Lets the chip go at (x, y) of over: no day lights while it is held there, and nothing is sent.
  void expectNothingTakes(CalendarTaskChip& chip, Gtk::Widget& over, int x, int y, const std::string& where) {
    // Starts with an entry, so the test fails if the code meant to run midway never did; an empty
    // list then means that it looked and saw no light.
    std::vector<std::string> held{"none seen"};
    dropOver(chip, over, x, y, [&] {
      settle();
      held = litDays();
    });
    EXPECT_TRUE(held.empty()) << where << ": " << held.front();
    // Looks at all updates since the start of the test, so it fits only where nothing has been
    // sent before.
    EXPECT_TRUE(updates().empty()) << where;
  }
  // The copy that follows the pointer, none between drags.
  static Gtk::Window* heldCopy() {
    // The copy is a separate top-level window and is known by its widget name, which the board's
    // cards use as well.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top->get_visible() && top->get_name() == "qv-task-drag-ghost") return top;
    }
    return nullptr;
  }
  // The create-task form of the dialog open now, none without one.
  tasks::CreateTaskForm* openCreateForm() {
    // The dialog is found through what it contains and not by its title, and hidden windows are
    // passed over so that a closed dialog does not count.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (!top->get_visible()) continue;
      if (auto found = mappedOfType<tasks::CreateTaskForm>(*top); !found.empty()) return found.front();
    }
    return nullptr;
  }
  // Escape closes the modal dialog, which would keep the window from later clicks.
  void closeCreateForm(tasks::CreateTaskForm& form) {
    qv::test::pressKey(form, GDK_KEY_Escape);
    settle();
    EXPECT_EQ(openCreateForm(), nullptr);
  }
  // A toolbar button by its name. The pointer comes from elsewhere first: a button rebuilt under
  // a resting pointer never saw it enter and would take no click.
  void press(const std::string& name) {
    ASSERT_TRUE(qv::test::movePointer(*host_));
    Gtk::Widget* button = findByName(host_, name);
    // Looked up after the pointer has moved, since a toolbar rebuilt in between would have left an
    // old button behind.
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(qv::test::click(*button)) << name;
    settle();
  }
  // Owned by the window through their parents. A test that opens the calendar again gets new
  // widgets here, and the old ones must not be used after that.
  ui::MessageBarHost* host_ = nullptr;
  TaskCalendar* calendar_ = nullptr;
};

// Covers the request and the grid together: both have to span the same 42 days, from Monday 23
// February to Sunday 5 April.
TEST_F(PlanningCalendarTest, AMonthAsksForSixWholeWeeksAndMarksOnlyToday) {
  openCalendar("month", {2026, 3, 1});
  const Json request = bodiesOf("calendar").back();
  EXPECT_EQ(request.value("start", ""), "2026-02-23");
  EXPECT_EQ(request.value("end", ""), "2026-04-05");
  EXPECT_EQ(request.value("view", ""), "assigned");
  EXPECT_NE(findByText(host_, "Tháng 3, 2026"), nullptr);
  ASSERT_NE(dayOf({2026, 2, 23}), nullptr);
  ASSERT_NE(dayOf({2026, 4, 5}), nullptr);
  // The 43rd day, just past the end, makes sure that the grid stops where the request does.
  EXPECT_EQ(dayOf({2026, 4, 6}), nullptr);

  // Next from the last day of January is the 1st of February; "Hôm nay" comes back to today's
  // month, where one cell is today's, also in a month of six rows.
  scope().set(chosenCalendarFocusProvider, std::optional<CalendarDate>(CalendarDate{2026, 1, 31}));
  settle();
  press("Tháng sau");
  EXPECT_EQ(scope().read(calendarFocusDateProvider), (CalendarDate{2026, 2, 1}));
  press("Hôm nay");
  finishLoads();
  // Taken from the local zone, as the date in UTC can be a day off around midnight.
  const CalendarDate today = core::TimeZone::local().today();
  std::vector<CalendarDate> marked;
  // Cells of one row share their y, so the number of different values is the number of rows,
  // however many cells there are.
  std::set<int> rows;
  for (auto* cell : mappedOfType<CalendarDayCell>(*host_)) {
    if (cell->place().today) marked.push_back(cell->day());
    int x = 0, y = 0;
    cell->translate_coordinates(*host_, 0, 0, x, y);
    rows.insert(y);
  }
  // Comparing with a list of one day proves both that today is marked and that no other cell is.
  EXPECT_EQ(marked, std::vector<CalendarDate>{today});
  EXPECT_EQ(rows.size(), 6u) << "six rows of days";
}

TEST_F(PlanningCalendarTest, AFullCellShowsWhatFitsAndTheRestInItsDayDialog) {
  Json tasks = Json::array();
  for (int i = 1; i <= 10; ++i) {
    // The ids run from 901 to 910 and the due time is the same for all, so title and id are what
    // tells the tasks apart.
    tasks.push_back({{"id", 900 + i}, {"title", "Việc số " + std::to_string(i)}, {"due_date", "2026-05-20T08:00:00"}});
  }
  struct Case {
    int width;
    const char* overflow;
  } cases[] = {{150, "+5 việc nữa"}, {100, "+5"}};
  // Outside the loop: the last cell stays shown, and its day list is opened after the loop.
  CalendarDayCell* cell = nullptr;
  for (const Case& c : cases) {
    cell = nullptr;
    // The cell is captured by reference so that the loop can inspect what was built, while the
    // case is copied into the function.
    auto* view = Gtk::make_managed<BuiltBy>([&, c] {
      CalendarDayActions actions;
      actions.onShowDay = [&cell](CalendarDate day, const std::vector<Json>& list) {
        showCalendarDayDialog(*cell, day, list);
      };
      cell = Gtk::make_managed<CalendarDayCell>(CalendarDate{2026, 5, 20}, tasks.get<std::vector<Json>>(),
                                                CalendarDayCell::Place{}, actions);
      // 150 px of room and 3 px above and below make 156, which gives the inner height of the
      // first cases in the rules test.
      cell->set_size_request(c.width, 156);  // 150 px inside the 3 px paddings
      // Without start alignment and with expansion the cell would be stretched over the window,
      // and the fill would follow the window's size and not the case.
      cell->set_halign(Gtk::ALIGN_START);
      cell->set_valign(Gtk::ALIGN_START);
      cell->set_hexpand(false);
      cell->set_vexpand(false);
      return cell;
    });
    view->setScope(&scope());
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    host_->add(*view);
    // A window holds a single child, so the view of the previous case is taken out before the next
    // is shown.
    if (window().get_child()) window().remove();
    show(*host_);
    settle();
    settle();
    ASSERT_NE(cell, nullptr);
    // The count stays five at both widths; only the wording depends on the width, and it turns
    // long from 110 px on.
    EXPECT_EQ(cell->fill(), (DayCellFill{5, true, c.width >= 110})) << c.width;
    EXPECT_EQ(mappedOfType<CalendarTaskChip>(*cell).size(), 5u) << c.width;
    EXPECT_NE(findByText(host_, c.overflow), nullptr) << c.width;
  }

  // The overflow line lists every task of the day; a click on one opens it and closes the list.
  ASSERT_TRUE(qv::test::click(*findByText(host_, "+5")));
  settle();
  // Finds the dialog by its heading. It is a function because it is called twice: once to get the
  // dialog, and again after the click to see that it has closed.
  auto dayDialog = [] {
    Gtk::Window* found = nullptr;
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top->get_visible() && findByText(top, "Thứ Tư, 20/05/2026")) found = top;
    }
    return found;
  };
  Gtk::Window* dialog = dayDialog();
  ASSERT_NE(dialog, nullptr);
  // The tenth task has no chip in the cell, which shows five, so finding it proves that the dialog
  // lists the whole day.
  ASSERT_NE(chipOf(*dialog, "Việc số 10"), nullptr);
  CalendarTaskChip* first = chipOf(*dialog, "Việc số 1");
  ASSERT_NE(first, nullptr);
  qv::test::waitForFrame(*first);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("planning-calendar-day-dialog"));
  ASSERT_TRUE(qv::test::click(*first));
  settle();
  EXPECT_EQ(scope().read(tasks::selectedTaskIdProvider), std::optional<std::string>("901"));
  EXPECT_EQ(dayDialog(), nullptr);
}

TEST_F(PlanningCalendarTest, AnUndatedTaskDroppedOnADayIsDueThereAt17) {
  // The update is held, which leaves time to see what the calendar does on its own before the
  // server has answered.
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", Json::array()},
                     {"unscheduled", {{{"id", 77}, {"title", "Viết hướng dẫn"}, {"status_name", "Cần làm"}}}}}),
       updateRule({{"hold", "update"}})}));
  openCalendar("month", {2026, 5, 1});
  // The button carries the number of undated tasks, one here, and opens their panel, from which
  // the chip is dragged.
  ASSERT_TRUE(qv::test::click(*findByText(host_, "Chưa xếp lịch 1")));
  settle();
  ASSERT_FALSE(mappedOfType<UnscheduledPanel>(*host_).empty());
  dragTo("Viết hướng dẫn", {2026, 5, 20});
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates().back()["task_id"], 77);
  // The task had no date to take a time from, so 17:00 is filled in.
  EXPECT_EQ(updates().back()["fields"], Json::parse(R"({"due_date": "2026-05-20T17:00:00"})"));
  // On its new day at once, and out of the panel.
  EXPECT_NE(chipOf(*dayOf({2026, 5, 20}), "Viết hướng dẫn"), nullptr);
  // The panel's text for an empty list: the only undated task has left it, although the update is
  // still unanswered.
  EXPECT_NE(findByText(host_, "Mọi việc đều đã có lịch"), nullptr);
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "update"}});
  finishLoads();
  // The message comes with the answer, so it is looked for after the release and not straight
  // after the drop.
  EXPECT_NE(findByText(host_, "Đã dời \"Viết hướng dẫn\" sang Thứ Tư 20/05"), nullptr);
}

TEST_F(PlanningCalendarTest, ADatedTaskKeepsItsTimesAndARefusalPutsItBack) {
  // The task has both dates, to show that the start follows the due date. The update is refused
  // with status 422 and a text of its own.
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", {{{"id", 5}, {"title", "Đổ bê tông"}, {"due_date", "2026-05-18T09:30:00"},
                                 {"start_date", "2026-05-15T08:00:00"}}}},
                     {"unscheduled", Json::array()}}),
       updateRule({{"status", 422}, {"body", {{"status", "error"}, {"message", "Việc đã khoá, không dời được"}}}})}));
  openCalendar("month", {2026, 5, 1});
  dragTo("Đổ bê tông", {2026, 5, 18});  // its own day: nothing goes out
  EXPECT_TRUE(updates().empty());
  // Two days later, from the 18th to the 20th, so the start goes from the 15th to the 17th and
  // both keep their clock times.
  dragTo("Đổ bê tông", {2026, 5, 20});
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates().back()["fields"],
            Json::parse(R"({"due_date": "2026-05-20T09:30:00", "start_date": "2026-05-17T08:00:00"})"));
  finishLoads();
  // The chip was placed on the 20th in advance. The refusal has to undo that, so it is looked for
  // on both days: back on the old one and gone from the new one.
  EXPECT_NE(chipOf(*dayOf({2026, 5, 18}), "Đổ bê tông"), nullptr);
  EXPECT_EQ(chipOf(*dayOf({2026, 5, 20}), "Đổ bê tông"), nullptr);
  EXPECT_NE(findByText(host_, "Việc đã khoá, không dời được"), nullptr);
}

TEST_F(PlanningCalendarTest, AHeldChipLightsOnlyADayThatTakesItAndAShortWiggleIsStillAClick) {
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", {{{"id", 5}, {"title", "Đổ bê tông"}, {"due_date", "2026-05-18T09:30:00"}}}},
                     {"unscheduled", Json::array()}}),
       updateRule({{"hold", "update"}})}));
  openCalendar("month", {2026, 5, 1});

  // A move of two pixels is no drag: the task opens and stays on its day.
  CalendarTaskChip* chip = chipOf(*host_, "Đổ bê tông");
  ASSERT_NE(chip, nullptr);
  qv::test::waitForFrame(*chip);
  const int middle = chip->get_allocated_height() / 2;
  // From x = 10 to x = 12 at the same height, which is below the distance where a drag begins.
  ASSERT_TRUE(qv::test::dragPointer(*chip, 10, middle, 12, middle));
  settle();
  EXPECT_EQ(scope().read(tasks::selectedTaskIdProvider), std::optional<std::string>("5"));
  EXPECT_TRUE(updates().empty());

  // The order matters: the drop on its own day comes first and sends nothing, so the chip is still
  // on the 18th for the second drag, and the only update is that of the 20th.
  struct Case {
    CalendarDate day;
    std::vector<std::string> lit;
  } cases[] = {
      {{2026, 5, 18}, {}},  // its own day takes nothing
      {{2026, 5, 20}, {"2026-05-20"}},
  };
  for (const Case& c : cases) {
    chip = chipOf(*host_, "Đổ bê tông");
    ASSERT_NE(chip, nullptr);
    // The opacity is read from the chip's child, the part that fades. It is fetched before the
    // drag, so that the very chip being held is watched.
    Gtk::Widget* source = chip->get_child();
    ASSERT_NE(source, nullptr);
    std::vector<std::string> held;
    // Both values start as the opposite of what is expected, so a drag during which nothing ran
    // cannot pass.
    bool copy = false;
    double faded = 1;
    dragTo("Đổ bê tông", c.day, [&] {
      settle();
      held = litDays();
      faded = source->get_opacity();
      if (Gtk::Window* shown = heldCopy()) {
        copy = true;
        qv::test::waitForFrame(*shown);
        // Taken only in the case where a day is lit, which gives one picture from the two drags.
        if (!held.empty()) qv::test::saveScreenshot(*shown, qv::test::screenshotPath("planning-calendar-held-chip-copy"));
      }
    });
    EXPECT_EQ(held, c.lit) << formatIsoDay(c.day);
    EXPECT_TRUE(copy) << "a copy follows the pointer";
    EXPECT_NEAR(faded, 0.35, 0.01) << "the chip in place fades while it is held";
    EXPECT_TRUE(litDays().empty()) << "the light goes with the release";
    EXPECT_EQ(heldCopy(), nullptr) << "and so does the copy";
  }
  ASSERT_FALSE(updates().empty());
  EXPECT_EQ(updates().front()["fields"], Json::parse(R"({"due_date": "2026-05-20T09:30:00"})"));
  // Lets the held update go, so that no request is left open when the test ends.
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "update"}});
  finishLoads();
}

TEST_F(PlanningCalendarTest, AChipLetGoWhereNoDayIsShownMovesNothing) {
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", {{{"id", 5}, {"title", "Đổ bê tông"}, {"due_date", "2026-10-19T09:30:00"}}}},
                     {"unscheduled", {{{"id", 77}, {"title", "Viết hướng dẫn"}, {"status_name", "Cần làm"}}}}}),
       updateRule(Json::object())}));
  openCalendar("week", {2026, 10, 19});
  // Narrow enough that the seven columns do not fit beside the panel, which puts some days behind
  // it or past the window's edge.
  sizeTo(720);
  ASSERT_TRUE(qv::test::click(*findByText(host_, "Chưa xếp lịch 1")));
  settle();
  // Folded to its strip at this width; the strip opens it.
  auto strips = mappedOfType<UnscheduledStrip>(*host_);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_TRUE(qv::test::click(*findByName(strips.front(), "Chưa xếp lịch")));
  settle();
  // Found anew each time: a rebuild replaces it.
  auto undated = [&]() -> CalendarTaskChip* {
    auto panels = mappedOfType<UnscheduledPanel>(*host_);
    return panels.empty() ? nullptr : chipOf(*panels.front(), "Viết hướng dẫn");
  };
  ASSERT_NE(undated(), nullptr);

  // The strip scrolls sideways beside the panel: Friday lies under the panel, Sunday past the
  // window's edge.
  struct Case {
    const char* where;
    const char* title;
    // A function and not a pointer, as the widget is looked up when its case begins; one found
    // earlier could have been replaced meanwhile.
    std::function<Gtk::Widget*()> over;
    bool centre;  // at over's centre, else 60 px below where the chip was taken
  } cases[] = {
      {"inside the undated panel", "Viết hướng dẫn", undated, false},
      {"Friday under the panel", "Đổ bê tông", [&] { return dayOf({2026, 10, 23}); }, true},
      {"Sunday past the window's edge", "Đổ bê tông", [&] { return dayOf({2026, 10, 25}); }, true},
  };
  for (const Case& c : cases) {
    CalendarTaskChip* chip = chipOf(*host_, c.title);
    ASSERT_NE(chip, nullptr) << c.where;
    Gtk::Widget* over = c.over();
    ASSERT_NE(over, nullptr) << c.where;
    // In the panel case the target is the dragged chip itself. It is taken at x = 10 and half its
    // height, so the release 60 px further down is still over the panel.
    const int x = c.centre ? over->get_allocated_width() / 2 : 10;
    const int y = over->get_allocated_height() / 2 + (c.centre ? 0 : 60);
    // Where the chip is let go a day's rectangle lies, out of sight.
    const std::optional<CalendarDate> hidden = dayUnder(rootPointOf(*over, x, y));
    // A day's rectangle has to lie under the point, otherwise the case would pass for the trivial
    // reason that there is nothing to hit.
    ASSERT_TRUE(hidden.has_value()) << c.where;
    // A task dropped on its own day sends nothing anyway, so hitting the 19th would hide a wrong
    // hit for the dated task.
    EXPECT_NE(*hidden, (CalendarDate{2026, 10, 19})) << c.where;
    expectNothingTakes(*chip, *over, x, y, c.where);
    EXPECT_NE(chipOf(*dayOf({2026, 10, 19}), "Đổ bê tông"), nullptr) << c.where;
    EXPECT_NE(undated(), nullptr) << c.where;
  }

  // A day in sight still takes it.
  dragTo("Đổ bê tông", {2026, 10, 20});
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates().back()["fields"], Json::parse(R"({"due_date": "2026-10-20T09:30:00"})"));
  finishLoads();
}

// The May grid runs from 27 April to 7 June. The task is due on 28 April, in the first row, so its
// chip can be grabbed while the last row is out of view.
TEST_F(PlanningCalendarTest, AMonthCellScrolledOutOfViewTakesNoDrop) {
  serveOneTask("2026-04-28T09:30:00");
  openCalendar("month", {2026, 5, 1});
  // A height of 360 leaves too little room for six rows, so the grid has to scroll.
  sizeTo(900, 360);
  Gtk::Widget* last = dayOf({2026, 6, 7});
  ASSERT_NE(last, nullptr);
  // The nearest scroller above the cell, whose visible height decides whether a drop there may
  // count.
  auto* month = dynamic_cast<Gtk::ScrolledWindow*>(last->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(month, nullptr);
  auto adjustment = month->get_vadjustment();
  ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size()) << "the grid scrolls";
  CalendarTaskChip* chip = chipOf(*host_, "Đổ bê tông");
  ASSERT_NE(chip, nullptr);
  const int x = last->get_allocated_width() / 2, y = last->get_allocated_height() / 2;
  int inMonthX = 0, inMonthY = 0;
  ASSERT_TRUE(last->translate_coordinates(*month, x, y, inMonthX, inMonthY));
  // Checks the setup before the drop: the target point has to be below the visible part, or the
  // test would be aiming at a day that may take the chip.
  ASSERT_GE(inMonthY, month->get_allocated_height()) << "the last row's middle lies below the scroller's view";
  expectNothingTakes(*chip, *last, x, y, "the last row, scrolled out of view");
  EXPECT_NE(chipOf(*dayOf({2026, 4, 28}), "Đổ bê tông"), nullptr);
}

TEST_F(PlanningCalendarTest, AChipLetGoInsideTheDayDialogMovesNothing) {
  Json tasks = Json::array();
  // Ten tasks on one day are more than its cell can show, so it gets the overflow line that opens
  // the dialog.
  for (int i = 1; i <= 10; ++i) {
    tasks.push_back({{"id", 900 + i}, {"title", "Việc số " + std::to_string(i)}, {"due_date", "2026-05-20T08:00:00"}});
  }
  fixture_.server.script(Json::array({calendarRule({{"tasks", tasks}, {"unscheduled", Json::array()}}),
                                      updateRule(Json::object())}));
  openCalendar("month", {2026, 5, 1});
  Gtk::Widget* twentieth = dayOf({2026, 5, 20});
  ASSERT_NE(twentieth, nullptr);
  Gtk::Label* more = nullptr;
  // Matched by its first character, because the number and the wording depend on the size the cell
  // gets in this window.
  for (auto* label : mappedOfType<Gtk::Label>(*twentieth)) {
    if (label->get_text().substr(0, 1) == "+") more = label;
  }
  ASSERT_NE(more, nullptr) << "the cell shows what fits and the rest in its day dialog";
  ASSERT_TRUE(qv::test::click(*more));
  settle();
  Gtk::Window* dialog = nullptr;
  for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
    if (top->get_visible() && findByText(top, "Thứ Tư, 20/05/2026")) dialog = top;
  }
  ASSERT_NE(dialog, nullptr);
  CalendarTaskChip* first = chipOf(*dialog, "Việc số 1");
  ASSERT_NE(first, nullptr);
  // 50 px below the middle of the chip is still inside the dialog, on the list and away from the
  // place where the chip was taken.
  const int x = 10, y = first->get_allocated_height() / 2 + 50;
  // Under that point of the dialog lies a day of the month.
  const std::optional<CalendarDate> below = dayUnder(rootPointOf(*first, x, y));
  ASSERT_TRUE(below.has_value());
  // The tasks are due on the 20th, and a drop there would send nothing in any case. Only another
  // day under the dialog makes the missing update mean something.
  EXPECT_NE(*below, (CalendarDate{2026, 5, 20}));
  expectNothingTakes(*first, *first, x, y, "inside the day dialog");
  EXPECT_NE(chipOf(*dialog, "Việc số 1"), nullptr) << "the dialog stays as it was";
  // Closes the dialog, so it does not stay over the window.
  qv::test::pressKey(*dialog, GDK_KEY_Escape);
  settle();
}

TEST_F(PlanningCalendarTest, AChipRebuiltAwayWhileHeldTakesItsCopyAlongAndDropsNothing) {
  serveOneTask("2026-05-18T09:30:00");
  openCalendar("month", {2026, 5, 1});
  // The two flags start on the wrong side: the copy has to be seen while held, and has to be gone
  // after the rebuild.
  bool copyWhileHeld = false, copyAfterRebuild = true;
  dragTo("Đổ bê tông", {2026, 5, 20}, [&] {
    settle();
    copyWhileHeld = heldCopy() != nullptr;
    // The July grid begins on 29 June, so the chip's day, 18 May, is no longer part of it and the
    // held chip goes away in the middle of the drag.
    scope().set(chosenCalendarFocusProvider, std::optional<CalendarDate>(CalendarDate{2026, 7, 1}));
    finishLoads();
    copyAfterRebuild = heldCopy() != nullptr;
  });
  EXPECT_TRUE(copyWhileHeld);
  EXPECT_FALSE(copyAfterRebuild) << "the copy goes with its chip";
  // Gives a late update time to go out before the list is checked for being empty.
  advance(200);
  EXPECT_TRUE(updates().empty());
  for (auto* cell : mappedOfType<CalendarDayCell>(*host_)) EXPECT_FALSE(cell->heldOver()) << formatIsoDay(cell->day());
}

TEST_F(PlanningCalendarTest, TwoQuickDropsKeepTheSecondTaskOnItsNewDay) {
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", {{{"id", 1}, {"title", "Việc A"}, {"due_date", "2026-05-11T10:00:00"}},
                                {{"id", 2}, {"title", "Việc B"}, {"due_date", "2026-05-12T10:00:00"}}}},
                     {"unscheduled", Json::array()}}),
       updateRule({{"match", {{"task_id", 1}}}, {"hold", "a"}}), updateRule({{"match", {{"task_id", 2}}}, {"hold", "b"}})}));
  openCalendar("week", {2026, 5, 11});
  dragTo("Việc A", {2026, 5, 14});
  dragTo("Việc B", {2026, 5, 15});
  ASSERT_EQ(updates().size(), 2u);
  // Only the first update is answered. It sets off a reload while the second one is still open.
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "a"}});
  // The reload after A's update answers with the old days; B's update is still held.
  ASSERT_TRUE(qv::test::waitUntil([&] { return chipOf(*dayOf({2026, 5, 11}), "Việc A") != nullptr; }, 10000));
  EXPECT_NE(chipOf(*dayOf({2026, 5, 15}), "Việc B"), nullptr) << "B's update is still on its way";
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "b"}});
  finishLoads();
  // With its own update answered, B loses its local place too and follows the server back to the
  // 12th.
  EXPECT_NE(chipOf(*dayOf({2026, 5, 12}), "Việc B"), nullptr) << "the server's answer counts again";
}

TEST_F(PlanningCalendarTest, TheWeekSharesItsWidthFrom840PxAndWednesdayProposesItsOwnEvening) {
  // The step from 19 to 26 October then crosses the end of summer time on the 25th, where counting
  // hours instead of days would miss the Monday.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  openCalendar("week", {2026, 10, 19});
  press("Tuần sau");
  EXPECT_NE(findByText(host_, "26/10 – 01/11/2026"), nullptr);
  unsetenv("TZ");
  tzset();

  // Seven columns share the width down to 120 px each: 1400 / 7 = 200 and 840 / 7 = 120. At 839 a
  // share would be under 120, so the columns keep 120, need 840 together and the strip scrolls by
  // one pixel.
  struct Case {
    int columnsWidth;
    int columnWidth;
    bool scrolls;
  } cases[] = {{1400, 200, false}, {840, 120, false}, {839, 120, true}};
  for (const Case& c : cases) {
    // The card's 1 px border on each side, then the columns' area.
    host_->set_size_request(c.columnsWidth + 2 + 32, -1);
    window().resize(c.columnsWidth + 2 + 32, 700);
    settle();
    advance(100);
    auto columns = mappedOfType<CalendarWeekColumn>(*host_);
    ASSERT_FALSE(columns.empty());
    // The columns' grid sits in a viewport of the scrolled area.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(columns.front()->get_parent()->get_parent()->get_parent());
    ASSERT_NE(scroller, nullptr);
    const int area = scroller->get_allocated_width();
    // Checks the setup first: if the columns' area were not exactly as wide as the case says, the
    // comparisons at the 840 px limit would say nothing.
    EXPECT_EQ(area, c.columnsWidth);
    EXPECT_EQ(columns.front()->get_allocated_width(), c.columnWidth) << c.columnsWidth;
    auto adjustment = scroller->get_hadjustment();
    EXPECT_EQ(adjustment->get_upper() > adjustment->get_page_size(), c.scrolls) << c.columnsWidth;
  }
  // The fixed width request is lifted before the window changes, because the window could not
  // become narrower than its content asks for.
  host_->set_size_request(-1, -1);
  window().resize(1320, 840);
  settle();

  Gtk::Widget* wednesday = dayOf({2026, 10, 28});
  ASSERT_NE(wednesday, nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(wednesday, "Tạo việc hạn ngày này")));
  settle();
  tasks::CreateTaskForm* form = openCreateForm();
  ASSERT_NE(form, nullptr);
  // The day's own add button proposes that day, Wednesday the 28th, at 17:00, whatever day has the
  // focus.
  EXPECT_EQ(form->draft().due, (core::CalendarDateTime{{2026, 10, 28}, {17, 0}}));
  closeCreateForm(*form);
}

TEST_F(PlanningCalendarTest, EveryDayOfTheWeekIsReachableAtEachWidthAndTheUndatedPanelFoldsWhenNarrow) {
  fixture_.server.script(Json::array(
      {calendarRule({{"tasks", {{{"id", 5}, {"title", "Khảo sát mặt bằng chi nhánh Thủ Đức"},
                                 {"due_date", "2026-12-29T17:00:00"}}}},
                     {"unscheduled", {{{"id", 77}, {"title", "Viết hướng dẫn"}, {"status_name", "Cần làm"}}}}})}));
  // This week runs from 28 December 2026 to 3 January 2027, so the days checked below lie in two
  // years.
  openCalendar("week", {2026, 12, 28});
  // Opened once, at the start. Whether it shows as a panel or as a strip is then left to the width
  // in each case.
  ASSERT_TRUE(qv::test::click(*findByText(host_, "Chưa xếp lịch 1")));
  settle();
  struct Case {
    int width;
    bool panelOpen;  // else folded to its strip
  } cases[] = {{1320, true}, {900, false}, {600, false}};
  for (const Case& c : cases) {
    sizeTo(c.width);
    EXPECT_EQ(mappedOfType<UnscheduledPanel>(*host_).size(), c.panelOpen ? 1u : 0u) << c.width;
    EXPECT_EQ(mappedOfType<UnscheduledStrip>(*host_).size(), c.panelOpen ? 0u : 1u) << c.width;
    auto columns = mappedOfType<CalendarWeekColumn>(*host_);
    ASSERT_EQ(columns.size(), 7u) << c.width;
    Gtk::ScrolledWindow* scroller = nullptr;
    // Climbs from a column to the first scroller above it, without relying on the number of
    // containers in between.
    for (Gtk::Widget* up = columns.front()->get_parent(); up && !scroller; up = up->get_parent()) {
      scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
    }
    ASSERT_NE(scroller, nullptr) << c.width;
    auto adjustment = scroller->get_hadjustment();
    const bool scrolls = adjustment->get_upper() > adjustment->get_page_size();
    // A strip wider than its area shows a bar to scroll it by.
    if (scrolls) {
      Gtk::Widget* bar = scroller->get_hscrollbar();
      ASSERT_NE(bar, nullptr) << c.width;
      EXPECT_TRUE(bar->get_mapped()) << c.width;
      EXPECT_GT(bar->get_allocated_height(), 0) << c.width;
    }
    for (auto* column : columns) {
      const std::string day = formatIsoDay(column->day());
      EXPECT_GE(column->get_allocated_width(), kWeekColumnWidth) << c.width << " " << day;
      // Scrolled to the column, its header lies inside the visible area.
      int left = 0, top = 0;
      ASSERT_TRUE(column->translate_coordinates(*scroller, 0, 0, left, top));
      // left is the column's distance from the visible edge, so adding it to the current value
      // brings the column to that edge. For the last columns the adjustment stops at its end,
      // which still shows them whole.
      adjustment->set_value(adjustment->get_value() + left);
      settle();
      // Measured again, since the position taken before the scroll no longer holds.
      ASSERT_TRUE(column->translate_coordinates(*scroller, 0, 0, left, top));
      EXPECT_GE(left, 0) << c.width << " " << day;
      EXPECT_LE(left + column->get_allocated_width(), adjustment->get_page_size()) << c.width << " " << day;
      // A week that fits has nothing to scroll, so its value has to remain 0 whatever was asked
      // for.
      EXPECT_TRUE(scrolls || adjustment->get_value() == 0) << c.width << " " << day;
    }
    // Back to the start, so the next width does not begin from a scrolled position.
    adjustment->set_value(0);
  }
  // The strip opens the panel beside the week, which then scrolls.
  auto strips = mappedOfType<UnscheduledStrip>(*host_);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_TRUE(qv::test::click(*findByName(strips.front(), "Chưa xếp lịch")));
  settle();
  EXPECT_EQ(mappedOfType<UnscheduledPanel>(*host_).size(), 1u);
  EXPECT_TRUE(mappedOfType<UnscheduledStrip>(*host_).empty());
}

TEST_F(PlanningCalendarTest, ASearchWaitsForTheLastKeyAndADoubleClickCreatesATaskDueThatEvening) {
  // Set before the calendar opens, so the first request already names the project and not the
  // "assigned" view.
  scope().set(tasks::taskFilterProvider, tasks::TaskFilter::project("4"));
  openCalendar("month", {2026, 5, 1});
  EXPECT_EQ(bodiesOf("calendar").back().value("project_id", ""), "4");
  const std::size_t before = bodiesOf("calendar").size();
  scope().set(tasks::taskSearchProvider, std::string(" móng "));
  settle();
  advance(200);
  // The search has to wait longer than 200 and at most 400 after the last change, so that typing
  // does not send a request for each key.
  EXPECT_EQ(bodiesOf("calendar").size(), before) << "still waiting for more keys";
  advance(200);
  finishLoads();
  ASSERT_GT(bodiesOf("calendar").size(), before);
  EXPECT_EQ(bodiesOf("calendar").back().value("q", ""), "móng");
  // Only reads without a search go through the response cache.
  const CalendarRange may = calendarRange("month", {2026, 5, 1});
  const tasks::TaskFilter project = tasks::TaskFilter::project("4");
  // The key is built by calendarRequest from the same inputs as the real read. The two checks
  // differ only in the search text, so that alone decides about the cache.
  EXPECT_TRUE(cached(server::apiCacheKey("tasks.calendar", calendarRequest(may, project, false, "active", ""))));
  EXPECT_FALSE(cached(server::apiCacheKey("tasks.calendar", calendarRequest(may, project, false, "active", "móng"))));

  Gtk::Widget* day = dayOf({2026, 5, 13});
  ASSERT_NE(day, nullptr);
  qv::test::waitForFrame(*day);
  ASSERT_TRUE(qv::test::doubleClick(*day));
  settle();
  tasks::CreateTaskForm* form = openCreateForm();
  ASSERT_NE(form, nullptr);
  // A double click on the free part of a day opens the same form as its add button, with 17:00 of
  // that day and the project of the filter filled in.
  EXPECT_EQ(form->draft().due, (core::CalendarDateTime{{2026, 5, 13}, {17, 0}}));
  EXPECT_EQ(form->draft().projectId, std::optional<std::string>("4"));
  closeCreateForm(*form);
}

TEST_F(PlanningCalendarTest, AFailedFirstLoadShowsWhyAndTheToolbarStillWorks) {
  // With "times" at 1 the failure is used up by the first load, so the step to the next month gets
  // a good answer.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "calendar"}, {"status", 500},
                                       {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}, {"times", 1}}}));
  openCalendar("month", {2026, 5, 1});
  EXPECT_NE(findByText(host_, "Không tải được lịch công việc"), nullptr);
  EXPECT_NE(findByText(host_, "bad response (HTTP 500): HTTP 500"), nullptr) << "the failure's own text";
  // With no answer yet there is nothing to show a grid from, so the error takes its place and no
  // cells are left.
  EXPECT_TRUE(mappedOfType<CalendarDayCell>(*host_).empty());
  press("Tháng sau");
  finishLoads();
  EXPECT_EQ(findByText(host_, "Không tải được lịch công việc"), nullptr);
  // June 2026 starts on a Monday, so its grid begins on the 1st itself and the request needs no
  // days from May.
  EXPECT_EQ(bodiesOf("calendar").back().value("start", ""), "2026-06-01");

  // While the next month loads, the last answer stays with the toolbar's indicator beside it.
  fixture_.server.script(Json::array({calendarRule({{"tasks", Json::array()}, {"unscheduled", Json::array()}},
                                                   {{"hold", "slow"}})}));
  press("Tháng sau");
  // The answer is held, so the indicator has to be there now and gone after the release.
  EXPECT_FALSE(mappedOfType<Gtk::Spinner>(*host_).empty());
  EXPECT_NE(dayOf({2026, 7, 15}), nullptr) << "the grid moves at once";
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "slow"}});
  finishLoads();
  EXPECT_TRUE(mappedOfType<Gtk::Spinner>(*host_).empty());
  ASSERT_NE(dayOf({2026, 7, 1}), nullptr);
  press("Tháng trước");
  finishLoads();

  // A day's add button shows while the pointer is over the day.
  Gtk::Widget* day = dayOf({2026, 6, 10});
  ASSERT_NE(day, nullptr);
  // The pointer is still at the toolbar, where the last click was made, so the day has no button
  // yet.
  EXPECT_EQ(findByName(day, "Tạo việc hạn ngày này"), nullptr);
  ASSERT_TRUE(qv::test::movePointer(*day));
  settle();
  EXPECT_NE(findByName(day, "Tạo việc hạn ngày này"), nullptr);
}

// Where a month cell cannot show a time, the grid shows dots over the chosen day's cards, whole
// inside the window; a click on another day lists that day's tasks with their times.
TEST_F(PlanningCalendarTest, ANarrowMonthDotsItsDaysAndListsTheChosenDayUnderAWholeGrid) {
  // Two tasks on the 20th and one on the 27th, so a list of the chosen day can be checked both for
  // what belongs there and for what does not.
  fixture_.server.script(Json::array({calendarRule(
      {{"tasks",
        {{{"id", 71}, {"title", "Nộp báo cáo tuần"}, {"due_date", "2026-05-20T09:30:00"}, {"status_name", "Cần làm"}},
         {{"id", 72}, {"title", "Gửi báo giá"}, {"due_date", "2026-05-20T16:00:00"}},
         {{"id", 73}, {"title", "Duyệt hồ sơ thầu"}, {"due_date", "2026-05-27T08:00:00"}}}},
       {"unscheduled", Json::array()}})}));
  struct Case {
    int width, height;
  // The calendar's room in windows of 600 px (beside the rail) and 900 px (beside the rail and
  // the sidebar).
  } cases[] = {{527, 560}, {574, 600}};
  for (const Case& c : cases) {
    // Resized before the old child is removed and the new calendar opened, so that the calendar
    // does not first appear at the size of the previous case.
    window().resize(c.width, c.height);
    if (window().get_child()) window().remove();
    // The view decides its form at its first width: the window takes its own first.
    ASSERT_TRUE(qv::test::waitUntil([&] { return window().get_allocated_width() == c.width; })) << c.width;
    openCalendar("month", {2026, 5, 1});
    ASSERT_TRUE(qv::test::waitUntil([&] { return !mappedOfType<CalendarMonthAgenda>(*host_).empty(); }))
        << c.width << " window " << window().get_allocated_width() << " calendar " << calendar_->get_allocated_width();
    settle();
    CalendarMonthAgenda* agenda = mappedOfType<CalendarMonthAgenda>(*host_).front();
    const CalendarDate today = core::TimeZone::local().today();
    // The expected choice depends on the date of the run: in May 2026 it is today, otherwise the
    // 1st.
    const bool inMay = today.year == 2026 && today.month == 5;
    EXPECT_EQ(agenda->chosen(), (inMay ? today : CalendarDate{2026, 5, 1})) << "today, or the month's 1st";
    // The last week lies whole inside the window.
    CalendarDayCell* last = agenda->grid().cellOf({2026, 6, 7});
    ASSERT_NE(last, nullptr) << c.width;
    int x = 0, y = 0;
    ASSERT_TRUE(last->translate_coordinates(*window().get_child(), 0, 0, x, y));
    EXPECT_LE(y + last->get_allocated_height(), window().get_child()->get_allocated_height()) << c.width;
    // The rows must not be squeezed flat in order to fit, so a least height is asked for along
    // with the fit.
    EXPECT_GE(last->get_allocated_height(), 30) << c.width;
    EXPECT_TRUE(mappedOfType<CalendarTaskChip>(agenda->grid()).empty()) << "dots, no chips, in the cells";

    CalendarDayCell* twentieth = agenda->grid().cellOf({2026, 5, 20});
    ASSERT_NE(twentieth, nullptr);
    // The dots are drawn and have no text to search for, so the presence of a drawing area stands
    // for them; the 19th, without tasks, has none.
    EXPECT_FALSE(mappedOfType<Gtk::DrawingArea>(*twentieth).empty()) << "its tasks' dots";
    EXPECT_TRUE(mappedOfType<Gtk::DrawingArea>(*agenda->grid().cellOf({2026, 5, 19})).empty()) << "a day without tasks";
    ASSERT_TRUE(qv::test::click(*twentieth)) << c.width;
    settle();
    EXPECT_TRUE(twentieth->chosen()) << c.width;
    EXPECT_NE(findByText(&agenda->agenda(), "Nộp báo cáo tuần"), nullptr) << c.width;
    EXPECT_NE(findByText(&agenda->agenda(), "09:30"), nullptr) << c.width;
    EXPECT_NE(findByText(&agenda->agenda(), "16:00"), nullptr) << c.width;
    // This task is due on the 27th, so finding it would mean that the list shows the month and not
    // the chosen day.
    EXPECT_EQ(findByText(&agenda->agenda(), "Duyệt hồ sơ thầu"), nullptr) << c.width;
    screenshot("planning-calendar-narrow-month-" + std::to_string(c.width));
  }
  // Gives the window back the size the week test returns to as well, so the narrow one is not
  // carried on.
  window().resize(1320, 840);
}

// A card in a column of 120 px keeps its short title and its status whole: the status gives up
// its pill for a dot beside its name.
TEST_F(PlanningCalendarTest, ACardInANarrowColumnCutsNeitherItsTitleNorItsStatus) {
  const Json task{{"id", 81},           {"title", "Họp giao ban"},     {"due_date", "2026-05-20T08:00:00"},
                  {"status_name", "Chờ duyệt"}, {"status_color", "#F59E0B"}, {"pending_approval", true}};
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // A size request is a minimum, so content that needs more would push the column wider than 120.
  // The width is therefore checked again after the layout.
  column->set_size_request(120, -1);
  column->set_halign(Gtk::ALIGN_START);
  column->set_valign(Gtk::ALIGN_START);
  column->set_hexpand(false);
  column->pack_start(*Gtk::make_managed<CalendarTaskChip>(task, true, true), false, false);
  // The column is made beforehand and only handed over here, so the test keeps a pointer to look
  // inside.
  auto* view = Gtk::make_managed<BuiltBy>([column] { return column; });
  view->setScope(&scope());
  if (window().get_child()) window().remove();
  show(*view);
  settle();
  settle();
  ASSERT_NE(findByText(column, "Họp giao ban"), nullptr);
  ASSERT_NE(findByText(column, "Chờ duyệt"), nullptr);
  EXPECT_LE(column->get_allocated_width(), 120);
  for (Gtk::Label* label : mappedOfType<Gtk::Label>(*column)) {
    // The label's full text can be found even when it is drawn cut, so only the layout tells
    // whether anything was shortened on screen.
    EXPECT_FALSE(label->get_layout()->is_ellipsized()) << label->get_text();
    EXPECT_LE(label->get_allocated_width(), 120) << label->get_text();
  }
}

}  // namespace
}  // namespace qv::planning
