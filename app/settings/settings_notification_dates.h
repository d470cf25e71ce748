// How the notification centre writes times: the list's day headings and the detail's time lines,
// in the interface language.
#pragma once

#include <cstdint>
#include <string>

namespace qv::settings {

// "Hôm nay" on now's local day, "Hôm qua" on the calendar day before (both translated), else
// "EEEE, dd/MM" (weekday name, day, month).
std::string notificationDayLabel(std::int64_t epochMs, std::int64_t nowMs);

// A local moment by a pattern of the tokens EEEE (weekday name), dd, MM, yyyy, HH and mm; every
// other character stays as it is.
std::string formatNotificationTime(std::int64_t epochMs, const std::string& pattern);

}  // namespace qv::settings
