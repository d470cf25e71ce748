/*
 * Draws the calendar from watched state: build() reads the mode, focus date, loaded tasks and
 * filter, and makes a toolbar and a body from them. Controls write to the scope or to member
 * flags, and the next build takes it from there. Drops and builds share overrides_:
 * moveTaskToDay() places a task on its new day before the server replies, groupCalendarTasks() is
 * given those placements along with the loaded data, and the reply settles or reverts them. A
 * separate modal window lists all the tasks of one day.
 */
#include "app/planning/planning_ui_calendar.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_calendar_agenda.h"
#include "app/planning/planning_ui_calendar_chip.h"
#include "app/planning/planning_ui_calendar_month.h"
#include "app/planning/planning_ui_calendar_week.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using core::CalendarDate;
using tasks::memberOf;
using ui::translateText;

namespace {

constexpr int kUnscheduledWidth = 250;
constexpr int kUnscheduledGap = 12;
// Used for the page's side margins and again in on_size_allocate(), so the two must agree on the
// width left for the body.
constexpr int kPageMargin = 16;
// Room for the seven narrowest week columns and the open panel; below it the panel folds.
constexpr int kOpenPanelFrom = 7 * kWeekColumnWidth + kUnscheduledGap + kUnscheduledWidth;
constexpr int kOneRowToolbarFrom = 720;
// From this width a month cell is wide enough for its chips' times.
constexpr int kMonthCellsFrom = static_cast<int>(7 * kDayCellWideFrom) + 2;
constexpr int kDayDialogWidth = 380;
constexpr int kDayDialogHeight = 520;
// Height kept back for the dialog's heading when the list's height is limited.
constexpr int kDayDialogHeader = 60;

// The close button and the chips' callback both end in dismiss(), so there is one way out of the
// dialog.
class CalendarDayDialog : public ui::SelfClosingWindow {
 public:
  CalendarDayDialog(Gtk::Window* parent, Scope* scope, CalendarDate day, const std::vector<Json>& tasks) {
    ui::prepareModalWindow(*this, parent);
    const std::string title = weekdayDateText(day);
    setAccessible(*this, title, AccessibleRole::dialog);
    set_size_request(kDayDialogWidth, -1);
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    head->set_margin_start(18);
    head->set_margin_top(14);
    head->set_margin_end(10);
    head->set_margin_bottom(8);
    auto* heading = ui::makeText(title, 15, 500, "qv-fg-text", true);
    heading->set_xalign(0);
    head->pack_start(*heading, true, true);
    auto* close = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng"));
    close->signal_clicked().connect([this] { dismiss(); });
    head->pack_end(*close, false, false);
    root->pack_start(*head, false, false);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    list->set_margin_start(14);
    list->set_margin_end(14);
    list->set_margin_bottom(12);
    for (const Json& task : tasks) {
      auto* chip = Gtk::make_managed<CalendarTaskChip>(task, true, true, [this] { dismiss(); });
      // Handed over by hand and before the build, since the chip has not yet been put into any
      // parent when it is built.
      chip->setScope(scope);
      chip->rebuildNow();  // built before the list is measured
      list->pack_start(*chip, false, false);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*list);
    // Must come before measuring, as GTK leaves hidden children out of a box's size.
    list->show_all();
    // As tall as the list, up to the dialog's limit; a modal window opens at its minimum.
    int minimum = 0, natural = 0;
    list->get_preferred_height_for_width(kDayDialogWidth - 28, minimum, natural);
    // A list with a natural height of 300 asks for 300; one of 900 is held to 520 - 60 = 460 and
    // scrolls.
    scroller->set_min_content_height(std::min(natural, kDayDialogHeight - kDayDialogHeader));
    root->pack_start(*scroller, true, true);
    add(*root);
    show_all();
  }

 protected:
  void dismiss() override {
    finishWith([] {});
  }
};

}  // namespace

TaskCalendar::TaskCalendar() {
  set_name("task-calendar");
  set_hexpand(true);
  set_vexpand(true);
}

// Server replies hold their own share of this flag, so it can still be read after the view is gone
// and tells them not to touch it.
TaskCalendar::~TaskCalendar() { *alive_ = false; }

Gtk::Widget* TaskCalendar::build() {
  const std::string mode = watch(calendarModeChoice.holder());
  const CalendarDate focus = watch(calendarFocusDateProvider);
  const CalendarLoad loaded = watch(taskCalendarProvider);
  const tasks::MapLoad& load = loaded.load;
  // Watched just for the rebuild when the filter changes; onCreate reads the value itself at the
  // time of the click.
  watch(tasks::taskFilterProvider);
  // Builds run for many reasons, so the answer's number is compared to report each new answer
  // once. This happens before the body is built, so that the grouping below sees the updated
  // overrides.
  if (load.value && loaded.answer != lastAnswer_) {
    lastAnswer_ = loaded.answer;
    overrides_.answerArrived();
  }
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  page->set_margin_start(kPageMargin);
  page->set_margin_end(kPageMargin);
  page->set_margin_top(12);
  page->set_margin_bottom(16);
  page->pack_start(*buildToolbar(mode, focus, load, loaded.reloading), false, false);
  page->pack_start(*buildBody(mode, focus, load), true, true);
  return page;
}

Gtk::Widget* TaskCalendar::buildToolbar(const std::string& mode, CalendarDate focus, const tasks::MapLoad& load,
                                        bool reloading) {
  // The makers capture by value because the width switch may call them after build() has returned,
  // when the loaded data it held is gone.
  auto build = [this, mode, focus, load, reloading](bool oneRow) {
    return [this, mode, focus, load, reloading, oneRow](WidthSwitch&) -> Gtk::Widget* {
      auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
      auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      rows->pack_start(*first, false, false);
      // With one row both names mean the same box, so the choices land beside the navigation;
      // otherwise second becomes a box of its own.
      Gtk::Box* second = first;
      if (!oneRow) {
        second = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
        rows->pack_start(*second, false, false);
      }
      // A first load and a reload over data already shown both turn the spinner.
      addNavigation(*first, mode, focus, load.loading() || reloading);
      addChoices(*second, mode, load);
      return rows;
    };
  };
  // Narrow calendars put the undated chip and the mode on a line of their own.
  auto* layout = Gtk::make_managed<WidthSwitch>(build(false));
  layout->from(kOneRowToolbarFrom, build(true));
  return layout;
}

void TaskCalendar::addNavigation(Gtk::Box& bar, const std::string& mode, CalendarDate focus, bool loading) {
  const bool week = mode == "week";
  // Steps count from the mode and focus of this build, so a click moves on from the range the
  // toolbar is showing.
  auto step = [this, mode, focus](int direction) {
    scope().set(chosenCalendarFocusProvider, std::optional<CalendarDate>(steppedCalendarFocus(mode, focus, direction)));
  };
  const std::string previousName = translateText(week ? "Tuần trước" : "Tháng trước");
  auto* previous = ui::makeIconButton(ui::glyph::chevronLeft, 16, previousName);
  previous->set_tooltip_text(previousName);
  previous->signal_clicked().connect([step] { step(-1); });
  bar.pack_start(*previous, false, false);
  const std::string nextName = translateText(week ? "Tuần sau" : "Tháng sau");
  auto* next = ui::makeIconButton(ui::glyph::chevronRight, 16, nextName);
  next->set_tooltip_text(nextName);
  next->signal_clicked().connect([step] { step(1); });
  bar.pack_start(*next, false, false);
  const CalendarDate today = core::TimeZone::local().today();
  auto* toToday = ui::buildCompactActionButton(translateText("Hôm nay"), [this, today] {
    scope().set(chosenCalendarFocusProvider, std::optional<CalendarDate>(today));
  }, false);
  toToday->set_valign(Gtk::ALIGN_CENTER);
  bar.pack_start(*toToday, false, false);
  auto* title = ui::makeText(calendarTitle(mode, focus), 15, 500, "qv-fg-text", true);
  title->set_xalign(0);
  title->set_margin_start(6);
  title->set_width_chars(4);
  // While loading, the title gives up the spare width so that the spinner sits right after it, and
  // an empty box fills the rest. Without a spinner the title takes that width itself.
  if (loading) {
    bar.pack_start(*title, false, true);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(13, 13);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    bar.pack_start(*spinner, false, false);
    bar.pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  } else {
    bar.pack_start(*title, true, true);
  }
}

void TaskCalendar::addChoices(Gtk::Box& bar, const std::string& mode, const tasks::MapLoad& load) {
  // The chip shows a count, so it waits for a loaded value. The mode choice below does not depend
  // on the load and is there from the start.
  if (load.value) {
    const std::size_t undated = tasks::mapListAt(*load.value, "unscheduled").size();
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(
        translateText("Chưa xếp lịch {length}", {{"length", std::to_string(undated)}}), showUnscheduled_, [this] {
          showUnscheduled_ = !showUnscheduled_;
          // Each toggle forgets an earlier unfolding, so on a narrow calendar the undated tasks
          // come back as the strip and not as the open panel.
          unfolded_ = false;
          markDirty();
        });
    chip->set_valign(Gtk::ALIGN_CENTER);
    bar.pack_start(*chip, false, false);
  }
  // Sets the same choice that build() watches for its mode.
  auto* modes = Gtk::make_managed<ui::SegmentedChoice<std::string>>(
      mode, [this](std::string value) { calendarModeChoice.set(scope(), value); },
      std::vector<ui::SegmentedChoice<std::string>::Option>{
          {"month", ui::glyph::personalToday, translateText("Tháng")},
          {"week", ui::glyph::weekMark, translateText("Tuần")}});
  modes->set_valign(Gtk::ALIGN_CENTER);
  // Packed from the end, so it stays at the right edge in both toolbar layouts and also when the
  // chip is absent.
  bar.pack_end(*modes, false, false);
}

Gtk::Widget* TaskCalendar::buildBody(const std::string& mode, CalendarDate focus, const tasks::MapLoad& load) {
  // The error takes over the body only when there is nothing to show; if a value is still held
  // beside the error, the calendar is drawn from it.
  if (load.error && !load.value) {
    // The reason may be the transport's own words; a line in the interface language says what failed.
    auto* failed = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    failed->set_valign(Gtk::ALIGN_CENTER);
    failed->set_vexpand(true);
    failed->pack_start(*ui::makeText(translateText("Không tải được lịch công việc"), 14, 500, "qv-fg-text"), false, false);
    auto* reason = ui::makeText(*load.error, 13, 400, "qv-fg-muted");
    reason->set_line_wrap(true);
    reason->set_justify(Gtk::JUSTIFY_CENTER);
    failed->pack_start(*reason, false, false);
    return failed;
  }
  // Before the first answer an empty object stands in for the data, so the grid is already there
  // while the spinner turns.
  const CalendarDays days = groupCalendarTasks(load.value.value_or(Json::object()), overrides_.days());
  const CalendarRange range = calendarRange(mode, focus);
  const CalendarDate today = core::TimeZone::local().today();
  CalendarDayActions actions;
  actions.onDrop = [this](const Json& task, CalendarDate day) { moveTaskToDay(task, day); };
  // A task created from a day starts with 17:00 on that day, in the project the filter names at
  // that moment.
  actions.onCreate = [this](CalendarDate day) {
    tasks::showCreateTaskDialog(*this, scope().read(tasks::taskFilterProvider).projectId,
                                core::CalendarDateTime{day, {17, 0}});
  };
  actions.onShowDay = [this](CalendarDate day, const std::vector<Json>& list) { showCalendarDayDialog(*this, day, list); };
  // agendaDay_ may lie in a month the user has since left, so it is checked against the focus
  // before use.
  const CalendarDate chosen = calendarAgendaDay(agendaDay_, focus, today);
  // The width switch can call its makers again after this function returns, so they hold copies of
  // the range, the days and the actions.
  auto view = [this, mode, range, focus, days, today, actions, chosen]() -> Gtk::Widget* {
    if (mode == "week") return Gtk::make_managed<CalendarWeekView>(range.first, days.byDay, today, actions);
    // Where a cell cannot show a task's time, the grid shows dots and the chosen day's tasks
    // are listed under it.
    auto* month = Gtk::make_managed<WidthSwitch>([=, this](WidthSwitch&) -> Gtk::Widget* {
      // The choice is stored without markDirty(): the agenda has already updated itself, and the
      // stored day matters only when a later build makes a new agenda.
      return Gtk::make_managed<CalendarMonthAgenda>(range.first, focus.month, days.byDay, today, chosen, actions,
                                                    [this](CalendarDate day) { agendaDay_ = day; });
    });
    month->from(kMonthCellsFrom, [=](WidthSwitch&) -> Gtk::Widget* {
      auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
      scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      scroller->add(*Gtk::make_managed<CalendarMonthView>(range.first, focus.month, days.byDay, today, actions));
      return scroller;
    });
    month->set_hexpand(true);
    month->set_vexpand(true);
    return month;
  };
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kUnscheduledGap);
  body->pack_start(*view(), true, true);
  if (!showUnscheduled_) return body;
  // The panel opens when there is room or when the user unfolded it in spite of the width;
  // otherwise only the strip with the count is shown.
  if (roomForPanel_ || unfolded_) {
    auto* panel = Gtk::make_managed<UnscheduledPanel>(days.undated, [this] {
      // Closing clears both flags, so the next opening starts folded again where room is short.
      showUnscheduled_ = false;
      unfolded_ = false;
      markDirty();
    });
    panel->set_size_request(kUnscheduledWidth, -1);
    body->pack_start(*panel, false, false);
  } else {
    body->pack_start(*Gtk::make_managed<UnscheduledStrip>(days.undated.size(), [this] {
      unfolded_ = true;
      markDirty();
    }), false, false);
  }
  return body;
}

void TaskCalendar::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  // Compares the width inside the page margins: an allocation of 1000 counts as 1000 - 32 = 968.
  const bool room = allocation.get_width() - 2 * kPageMargin >= kOpenPanelFrom;
  // Only crossing the limit matters. Without this return every layout pass with the panel shown
  // would ask for a rebuild, which leads to another layout pass.
  if (room == roomForPanel_) return;
  roomForPanel_ = room;
  // The rebuild runs after this layout pass.
  if (showUnscheduled_) markDirty();
}

// Places a task in the calendar without telling the server. The move number is dropped, so no
// reply settles or reverts this placement; clearOverride() takes it away.
void TaskCalendar::setOverride(const Json& task, CalendarDate day) {
  overrides_.place(jsonTextForm(memberOf(task, "id")), day);
  markDirty();
}

void TaskCalendar::clearOverride(const Json& task) {
  overrides_.remove(jsonTextForm(memberOf(task, "id")));
  markDirty();
}

// Shows the move first and sends it second. The placement and the repaint are done before the
// call, and the reply then either confirms the placement or takes it back.
void TaskCalendar::moveTaskToDay(const Json& task, CalendarDate day) {
  const std::optional<Json> fields = movedTaskFields(task, day);
  // No fields means there is nothing to change, so neither an override nor a request is made.
  if (!fields) return;
  const std::string id = jsonTextForm(memberOf(task, "id"));
  // The number goes back with the id to settle() and revert(), so that a reply speaks for its own
  // drop and not for a later drop of the same task.
  const int move = overrides_.place(id, day);
  markDirty();
  // Fetched now because scope() belongs to the view, which may be gone when the reply comes.
  Scope* account = &scope();
  const std::string title = jsonTextForm(memberOf(task, "title"));
  tasks::callTaskApi(*account, "update", Json{{"task_id", memberOf(task, "id")}, {"fields", *fields}},
                     [this, alive = alive_, account, id, move, title, day](server::Outcome outcome) {
                       if (outcome.ok()) {
                         if (*alive) overrides_.settle(id, move);
                         // The task has changed on the server even if this calendar was closed
                         // meanwhile, so the refresh depends on the account alone.
                         if (!account->disposed()) tasks::bumpTaskRefresh(*account);
                         // Asked again after the refresh, which may set off work that removes this
                         // view.
                         if (*alive) {
                           ui::showSnack(*this, translateText("Đã dời \"{p}\" sang {format}",
                                                              {{"p", title}, {"format", weekdayDayMonthText(day)}}));
                         }
                         return;
                       }
                       // A closed calendar took its overrides with it, so there is nothing to
                       // revert and nowhere to show the reason.
                       if (!*alive) return;
                       // Rebuilds only if the revert took effect, but the server's reason is shown
                       // either way.
                       if (overrides_.revert(id, move)) markDirty();
                       ui::showSnack(*this, server::errorText(*outcome.failure));
                     });
}

// The scope is looked up from the context widget, since the new window stands outside that
// widget's tree. The parent is null when the context is not inside a window.
Gtk::Window* showCalendarDayDialog(Gtk::Widget& context, CalendarDate day, const std::vector<Json>& tasks) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new CalendarDayDialog(parent, scopeAround(context), day, tasks);
}

}  // namespace qv::planning
