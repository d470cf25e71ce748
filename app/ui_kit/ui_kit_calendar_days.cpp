#include "app/ui_kit/ui_kit_calendar_days.h"

namespace qv::ui {

CalendarDay calendarDayOf(const Glib::DateTime& dateTime) {
  using namespace std::chrono;
  return sys_days{year{dateTime.get_year()} / month{static_cast<unsigned>(dateTime.get_month())} /
                  day{static_cast<unsigned>(dateTime.get_day_of_month())}};
}

int isoWeekday(CalendarDay day) { return static_cast<int>(std::chrono::weekday{day}.iso_encoding()); }

std::chrono::year_month_day calendarParts(CalendarDay day) { return std::chrono::year_month_day{day}; }

}  // namespace qv::ui
