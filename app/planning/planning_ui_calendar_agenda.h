// The month calendar's narrow form: the six weeks with a dot per task, and under them the chosen
// day's tasks as cards with their times, so a task can be told apart where a cell has room for
// only a few letters. The grid keeps its drops and double-clicks; a click chooses the day.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/planning/planning_ui_calendar_month.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::planning {

class CalendarMonthAgenda : public Gtk::Box {
 public:
  // onChosen tells the owner the day chosen, so a rebuilt calendar keeps it.
  CalendarMonthAgenda(core::CalendarDate gridStart, int month,
                      const std::map<core::CalendarDate, std::vector<Json>>& tasksByDay, core::CalendarDate today,
                      core::CalendarDate chosen, CalendarDayActions actions,
                      std::function<void(core::CalendarDate)> onChosen);

  void choose(core::CalendarDate day);
  core::CalendarDate chosen() const { return chosen_; }
  CalendarMonthView& grid() const { return *grid_; }
  // The chosen day's list of cards.
  Gtk::Box& agenda() const { return *list_; }

 private:
  void fillAgenda();

  std::map<core::CalendarDate, std::vector<Json>> tasksByDay_;
  core::CalendarDate chosen_;
  std::function<void(core::CalendarDate)> onChosen_;
  CalendarMonthView* grid_ = nullptr;
  Gtk::Label* heading_ = nullptr;
  Gtk::Box* list_ = nullptr;
};

// The day the narrow month opens on: kept when it lies in the month shown, else today when
// today does, else the month's 1st.
core::CalendarDate calendarAgendaDay(std::optional<core::CalendarDate> kept, core::CalendarDate focus,
                                     core::CalendarDate today);

}  // namespace qv::planning
