// Rules and texts of the PIN lock that need no widget: the weak-PIN rule and the wrong-entry and
// wait texts.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace qv::security
