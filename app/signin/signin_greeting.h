// The greeting of the sign-in screen: the text and backdrop scene of each time slot of the day.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/core_enums.h"

namespace qv::signin {

struct LoginGreeting {
  core::LoginTimeSlot slot = core::LoginTimeSlot::morning;
  std::string text;  // translated when made
  core::ChatWallpaper wallpaper = core::ChatWallpaper::suong;
  bool operator==(const LoginGreeting&) const = default;
};

LoginGreeting greetingForSlot(core::LoginTimeSlot slot);
// The greeting of a moment in epoch milliseconds, by its local hour.
LoginGreeting loginGreeting(std::int64_t epochMillis);
// Only the night scene turns the screen dark.
inline bool isNightScene(core::ChatWallpaper wallpaper) { return wallpaper == core::ChatWallpaper::dem; }

}  // namespace qv::signin
