/*
 * Shows a month where its cells are too narrow for task details: a grid on top and, below it, the
 * tasks of one chosen day. A day picked in the grid comes back through the onChoose action set
 * here, which marks it, refills the list and then informs the owner, so picking a day needs no
 * rebuild of the calendar.
 */
#include "app/planning/planning_ui_calendar_agenda.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/planning/planning_calendar.h"
#include "app/planning/planning_ui_calendar_chip.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::planning {

using core::CalendarDate;

// Prefers the kept day, then today, then the first, taking the first two only if they fall in the
// focused month. With the focus in May and today 3 June, a kept 12 May stays, while a kept 20
// April gives 1 May.
CalendarDate calendarAgendaDay(std::optional<CalendarDate> kept, CalendarDate focus, CalendarDate today) {
  auto inMonth = [focus](CalendarDate d) { return d.year == focus.year && d.month == focus.month; };
  if (kept && inMonth(*kept)) return *kept;
  if (inMonth(today)) return today;
  return core::firstOfMonth(focus);
}

CalendarMonthAgenda::CalendarMonthAgenda(CalendarDate gridStart, int month,
                                         const std::map<CalendarDate, std::vector<Json>>& tasksByDay,
                                         CalendarDate today, CalendarDate chosen, CalendarDayActions actions,
                                         std::function<void(CalendarDate)> onChosen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), tasksByDay_(tasksByDay), chosen_(chosen), onChosen_(std::move(onChosen)) {
  // Must be set before the grid receives the actions. They are this constructor's own copy, so the
  // caller's onChoose is replaced here without changing the caller's object.
  actions.onChoose = [this](CalendarDate day) {
    choose(day);
    if (onChosen_) onChosen_(day);
  };
  grid_ = Gtk::make_managed<CalendarMonthView>(gridStart, month, tasksByDay, today, actions, true);
  grid_->set_vexpand(false);
  // Marks the day on the grid directly, because choose() would also fill the heading and the list,
  // which do not exist yet.
  grid_->choose(chosen_);
  pack_start(*grid_, false, false);
  heading_ = ui::makeText("", 13, 500, "qv-fg-text", true);
  heading_->set_xalign(0);
  heading_->set_margin_start(4);
  pack_start(*heading_, false, false);
  list_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  setAccessibleName(*list_, ui::translateText("Việc trong ngày"));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  scroller->add(*list_);
  pack_start(*scroller, true, true);
  fillAgenda();
}

// Does not call onChosen_; only a pick made in the grid is reported to the owner.
void CalendarMonthAgenda::choose(CalendarDate day) {
  chosen_ = day;
  grid_->choose(day);
  fillAgenda();
}

void CalendarMonthAgenda::fillAgenda() {
  heading_->set_text(weekdayDateText(chosen_));
  // get_children() returns a list of its own, so deleting the widgets does not disturb the loop.
  for (Gtk::Widget* child : list_->get_children()) delete child;
  const auto it = tasksByDay_.find(chosen_);
  // A day absent from the map and a day with an empty list both get the same line of text.
  if (it == tasksByDay_.end() || it->second.empty()) {
    auto* none = ui::makeText(ui::translateText("Không có việc trong ngày này"), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    none->set_margin_start(4);
    list_->pack_start(*none, false, false);
  } else {
    for (const Json& task : it->second) list_->pack_start(*Gtk::make_managed<CalendarTaskChip>(task, true, true), false, false);
  }
  list_->show_all();
}

}  // namespace qv::planning
