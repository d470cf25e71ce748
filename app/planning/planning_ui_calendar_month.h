// The month grid of the task calendar: a row of weekday names over six weeks of seven day cells.
// Each cell lists as many of its day's chips as fit, then "+k việc nữa"; a task dropped on
// another day moves there, and a double-click or the add button creates a task due that day. The
// narrow form draws a dot per task instead of the chips, and a click chooses the day whose
// tasks the agenda under the grid lists.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <functional>
#include <map>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/planning/planning_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// What the calendar does for its days.
struct CalendarDayActions {
  std::function<void(const Json& task, core::CalendarDate day)> onDrop;
  std::function<void(core::CalendarDate day)> onCreate;
  std::function<void(core::CalendarDate day, const std::vector<Json>& tasks)> onShowDay;
  std::function<void(core::CalendarDate day)> onChoose;  // the narrow form's click
};

// The weekday captions, Monday first, shown as they are in every language.
const std::vector<std::string>& calendarWeekdayCaptions();
// Whether a dragged task would move by a drop on day (it is not already there).
bool calendarDayAccepts(const Json& task, core::CalendarDate day);

class CalendarDayCell : public Gtk::EventBox {
 public:
  struct Place {
    bool outsideMonth = false;
    bool today = false;
    bool lastColumn = false;
    bool lastRow = false;
    bool dots = false;  // the narrow form
  };
  CalendarDayCell(core::CalendarDate day, std::vector<Json> tasks, Place place, CalendarDayActions actions);
  ~CalendarDayCell() override;
  core::CalendarDate day() const { return day_; }
  const DayCellFill& fill() const { return fill_; }
  const Place& place() const { return place_; }
  // Whether a dragged task it would take is held over it.
  bool heldOver() const { return heldOver_; }
  void setChosen(bool chosen);
  bool chosen() const { return chosen_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void relayout();

  core::CalendarDate day_;
  std::vector<Json> tasks_;
  Place place_;
  CalendarDayActions actions_;
  DayCellFill fill_;
  bool hovered_ = false;
  bool heldOver_ = false;
  bool chosen_ = false;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Box chips_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Widget* add_ = nullptr;
  sigc::connection relayoutSoon_;
};

class CalendarMonthView : public Gtk::Box {
 public:
  CalendarMonthView(core::CalendarDate gridStart, int month,
                    const std::map<core::CalendarDate, std::vector<Json>>& tasksByDay, core::CalendarDate today,
                    CalendarDayActions actions, bool dots = false);
  // The narrow form's chosen day is drawn ringed.
  void choose(core::CalendarDate day);
  CalendarDayCell* cellOf(core::CalendarDate day) const;

 private:
  std::vector<CalendarDayCell*> cells_;
};

}  // namespace qv::planning
