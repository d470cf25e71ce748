// The greeting of the sign-in screen: the time slot of a moment, its text and its backdrop scene,
// and the texts of the clock chip.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/core_enums.h"

namespace qv::signin {

enum class LoginTimeSlot { morning, noon, afternoon, evening, lateNight };

struct LoginGreeting {
  LoginTimeSlot slot = LoginTimeSlot::morning;
  std::string text;  // translated when made
  core::ChatWallpaper wallpaper = core::ChatWallpaper::suong;
  bool operator==(const LoginGreeting&) const = default;
};

// The slot of a local hour (0 .. 23).
LoginTimeSlot slotForHour(int hour);
LoginGreeting greetingForSlot(LoginTimeSlot slot);
// The greeting of a moment in epoch milliseconds, by its local hour.
LoginGreeting loginGreeting(std::int64_t epochMillis);
// Only the night scene turns the screen dark.
inline bool isNightScene(core::ChatWallpaper wallpaper) { return wallpaper == core::ChatWallpaper::dem; }

// The translated name of a backdrop scene ("Sương" ...).
std::string wallpaperLabel(core::ChatWallpaper wallpaper);

// Local hour and minute of a moment.
struct LocalMinute {
  int hour = 0;
  int minute = 0;
  bool operator==(const LocalMinute&) const = default;
};
LocalMinute localMinute(std::int64_t epochMillis);
// "HH:mm" of a moment, local time.
std::string clockText(std::int64_t epochMillis);
// "EEEE, d MMMM" in the interface language, first letter upper-cased.
std::string dateText(std::int64_t epochMillis);
// The local year of a moment.
int localYear(std::int64_t epochMillis);

}  // namespace qv::signin
