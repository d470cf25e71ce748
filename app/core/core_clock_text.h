// The local time of a moment as the screens show it: the time slot of the day, the "HH:mm" clock,
// the long date in the interface language, and the local hour, minute and year.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/core_enums.h"

namespace qv::core {

// The slot of a local hour (0 .. 23): morning 5 .. 10, noon 11 .. 12, afternoon 13 .. 17,
// evening 18 .. 21, late night otherwise.
LoginTimeSlot timeSlotForHour(int hour);

// Local hour and minute of a moment (epoch milliseconds).
struct LocalMinute {
  int hour = 0;
  int minute = 0;
  bool operator==(const LocalMinute&) const = default;
};
LocalMinute localMinute(std::int64_t epochMillis);
int localHour(std::int64_t epochMillis);
int localYear(std::int64_t epochMillis);

// A length of whole minutes as the screens say it: "{n} phút" under an hour, else
// "{h} giờ {m} phút".
std::string minutesLengthText(std::int64_t minutes);

// "HH:mm" of a moment, local time.
std::string clockText(std::int64_t epochMillis);
// A moment in local time in a strftime format ("%H:%M %d/%m/%Y"); whole seconds.
std::string localTimeText(std::int64_t epochMillis, const char* format);
// "EEEE, d MMMM" of a moment in the interface language, its first letter upper-cased.
std::string longDateText(std::int64_t epochMillis);

}  // namespace qv::core
