// Calendar days as plain dates: stepping and counting by days of the calendar, never by 24-hour
// periods, so a daylight-saving change cannot shift a date.
#pragma once

#include <glibmm/datetime.h>

#include <chrono>

namespace qv::ui {

using CalendarDay = std::chrono::sys_days;

// The date a local date-time reads (its year, month and day in its own zone).
CalendarDay calendarDayOf(const Glib::DateTime& dateTime);
inline CalendarDay addCalendarDays(CalendarDay day, int days) { return day + std::chrono::days{days}; }
// Whole days from one date to another (negative when to comes first).
inline int calendarDaysBetween(CalendarDay from, CalendarDay to) { return static_cast<int>((to - from).count()); }
// 1 Monday .. 7 Sunday.
int isoWeekday(CalendarDay day);
std::chrono::year_month_day calendarParts(CalendarDay day);

}  // namespace qv::ui
