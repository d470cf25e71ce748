// The week strip of the task calendar: seven day columns of task cards that take a dropped task
// onto their day, sharing the width from 840 px and 120 px each below it, in a sideways scroller
// whose bar stays visible; the side panel of the tasks without any date, dragged from there onto
// a day, and its folded form, a narrow strip that opens it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <functional>
#include <map>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/planning/planning_ui_calendar_month.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

inline constexpr int kWeekColumnWidth = 120;

class CalendarWeekColumn : public Gtk::EventBox {
 public:
  CalendarWeekColumn(core::CalendarDate day, const std::vector<Json>& tasks, bool today, bool last,
                     CalendarDayActions actions);
  core::CalendarDate day() const { return day_; }
  // An accepted task is held over the column.
  bool heldOver() const { return heldOver_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  core::CalendarDate day_;
  bool last_;
  bool heldOver_ = false;
};

class CalendarWeekView : public Gtk::Box {
 public:
  CalendarWeekView(core::CalendarDate weekStart, const std::map<core::CalendarDate, std::vector<Json>>& tasksByDay,
                   core::CalendarDate today, CalendarDayActions actions);
};

class UnscheduledPanel : public Gtk::Box {
 public:
  UnscheduledPanel(const std::vector<Json>& tasks, std::function<void()> onClose);
};

// The undated panel folded: a narrow strip naming the count, which opens the panel.
class UnscheduledStrip : public Gtk::Box {
 public:
  UnscheduledStrip(std::size_t count, std::function<void()> onOpen);
};

}  // namespace qv::planning
