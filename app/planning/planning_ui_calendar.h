// The task calendar of the task views: a toolbar (previous, next, "Hôm nay", the range's title,
// the undated tasks' chip, month or week) over the month grid or the week strip, and beside it,
// when asked for, the tasks without any date (folded to a strip where the week would not keep
// its seven columns beside it). It shows what the task filter names (a personal
// view or one project) with the search bar's filters. A task dropped on another day moves there
// at once and comes back, with the server's reason, when the server refuses.
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/planning/planning_calendar.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

class TaskCalendar : public View {
 public:
  TaskCalendar();
  ~TaskCalendar() override;
  // Puts task on day: shown there at once, then "update" with its new dates; nothing when it
  // already sits on day.
  void moveTaskToDay(const Json& task, core::CalendarDate day);
  void setOverride(const Json& task, core::CalendarDate day);
  void clearOverride(const Json& task);

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* buildToolbar(const std::string& mode, core::CalendarDate focus, const tasks::MapLoad& load,
                            bool reloading);
  // The spinner shows while loading.
  void addNavigation(Gtk::Box& bar, const std::string& mode, core::CalendarDate focus, bool loading);
  void addChoices(Gtk::Box& bar, const std::string& mode, const tasks::MapLoad& load);
  Gtk::Widget* buildBody(const std::string& mode, core::CalendarDate focus, const tasks::MapLoad& load);

  CalendarDayOverrides overrides_;
  std::uint64_t lastAnswer_ = 0;
  bool showUnscheduled_ = false;
  // The narrow month's chosen day.
  std::optional<core::CalendarDate> agendaDay_;
  // The folded panel was opened by its strip.
  bool unfolded_ = false;
  // The last allocation leaves the week its seven columns beside the open panel.
  bool roomForPanel_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// All the tasks of a day, as cards; a click on one opens it and closes the dialog.
Gtk::Window* showCalendarDayDialog(Gtk::Widget& context, core::CalendarDate day, const std::vector<Json>& tasks);

}  // namespace qv::planning
