// One task on the calendar: a one-line chip in month cells, a small card in the week columns,
// the day dialog and the unscheduled panel. Green when done, red when overdue, else the status
// colour. A click opens the task beside the list; a drag carries the task onto another day.
#pragma once

#include <functional>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

class CalendarTaskChip : public View {
 public:
  // asCard: the card form; showTime: the compact chip shows the due time. onTap runs after the
  // task was opened.
  CalendarTaskChip(Json task, bool asCard, bool showTime, std::function<void()> onTap = {});
  const Json& task() const { return task_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void open();

  Json task_;
  bool asCard_;
  bool showTime_;
  std::function<void()> onTap_;
};

// The chip's colour: green when done, red when overdue, else the status colour (the accent
// without one).
ui::AppColor calendarChipColour(const Json& task, const ui::AppPalette& palette);

// "HH:mm" of the due time, empty without one or at exactly 00:00.
std::string calendarChipTime(const Json& task);

}  // namespace qv::planning
