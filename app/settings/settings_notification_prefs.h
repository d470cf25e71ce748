// The account's notification preferences as a value: its JSON form (the local copy under
// "notif.settings" and the parameters of "update_settings") and the rules that decide whether a
// desktop notice may be raised now. No I/O here but the look at the time zone's file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::settings {

struct NotificationPrefs {
  std::vector<std::string> disabledTypes;  // a set in insertion order: no repeats
  bool muteAll = false;
  std::string quietStart;  // "HH:mm", or empty for none
  std::string quietEnd;
  bool chatEnabled = true;
  bool callEnabled = true;
  bool soundEnabled = true;

  bool operator==(const NotificationPrefs&) const = default;

  // Lenient reading: "mute_all" only the boolean true mutes, the three switches are off only for
  // the boolean false, the quiet bounds are the text form of any value, "disabled_types" takes
  // the text form of each element. None when "disabled_types" is present but no list, or json is
  // no map.
  static std::optional<NotificationPrefs> fromJson(const Json& json);
  // The seven keys; toJsonText writes them in their fixed order: "disabled_types", "mute_all",
  // "quiet_start", "quiet_end", "chat_enabled", "call_enabled", "sound_enabled".
  Json toJson() const;
  std::string toJsonText() const;

  // Quiet at this minute of the local day (0 to 1439)? Both bounds must be exactly five
  // characters whose first two and last two characters are numbers; equal bounds never are.
  bool isQuietAt(int minuteOfDay) const;
  // The same for the present local time of the process clock, in the system's time zone as it
  // is now (settings_notification_prefs_zone.h).
  bool isQuietNow() const;
  // Not muted, not quiet, and the code not disabled.
  bool allowsType(const std::string& typeCode) const;
  // Not muted, not quiet, and chat notices on. The disabled types play no part.
  bool allowsChat() const;
  // An incoming call rings by the call switch alone.
  bool ringsForCalls() const { return callEnabled; }
};

}  // namespace qv::settings
