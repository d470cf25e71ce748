/*
 * Turns a moment into its local hour, the hour into a time slot, and the slot into a greeting with
 * its text and scene.
 */
#include "app/signin/signin_greeting.h"

#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"

namespace qv::signin {

using core::ChatWallpaper;
using core::LoginTimeSlot;
using core::translateText;

LoginGreeting greetingForSlot(LoginTimeSlot slot) {
  switch (slot) {
    case LoginTimeSlot::morning:
      return {slot, translateText("Chào buổi sáng"), ChatWallpaper::suong};
    case LoginTimeSlot::noon:
      return {slot, translateText("Buổi trưa vui vẻ"), ChatWallpaper::lua};
    case LoginTimeSlot::afternoon:
      // Shares its scene with noon; only the slot and the text differ.
      return {slot, translateText("Chào buổi chiều"), ChatWallpaper::lua};
    case LoginTimeSlot::evening:
      return {slot, translateText("Chào buổi tối"), ChatWallpaper::sen};
    // Leaves the switch for the return below, which also gives any value outside the listed slots
    // the late-night greeting.
    case LoginTimeSlot::lateNight:
      break;
  }
  return {LoginTimeSlot::lateNight, translateText("Khuya rồi, nghỉ sớm nhé"), ChatWallpaper::dem};
}

LoginGreeting loginGreeting(std::int64_t epochMillis) {
  return greetingForSlot(core::timeSlotForHour(core::localHour(epochMillis)));
}

}  // namespace qv::signin
