// Rules and texts of the PIN lock that need no widget: the weak-PIN rule, the wrong-entry and
// wait texts, and the clock, date and time slot the lock screen shows.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/core_enums.h"

namespace qv::security {

// Tries before a wrong PIN starts a wait.
inline constexpr int kPinFreeTries = 5;

// True for a PIN of one repeated digit or a run of consecutive digits up or down (no wrap from
// 9 to 0).
bool isWeakPin(const std::string& pin);

// "Mã PIN không đúng · còn N lần thử" for left >= 1, "" otherwise (the wait line takes over).
std::string wrongPinMessage(int left);
// The lock screen's wait line: whole seconds with " giây" under a minute, else "m:ss".
std::string lockWaitText(std::int64_t remainingMs);
// The set-up dialog's refusal during a wait, in whole seconds.
std::string setupWaitText(std::int64_t remainingMs);

// The slot of a local hour (0 .. 23); only the late-night slot turns the lock screen dark.
core::LoginTimeSlot timeSlotForHour(int hour);
// Local time of a moment (epoch ms): "HH:mm", "EEEE, d MMMM" in the interface language with its
// first letter upper-cased, the hour and the year.
std::string lockClockText(std::int64_t epochMillis);
std::string lockDateText(std::int64_t epochMillis);
int localHour(std::int64_t epochMillis);
int localYear(std::int64_t epochMillis);

}  // namespace qv::security
