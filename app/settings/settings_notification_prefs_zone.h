// The local time the quiet hours are judged in: the system's time zone as it is at each decision.
// GLib keeps the first local zone it read until the TZ variable changes, so a zone file replaced
// while the client runs (a changed system setting, travel, a tzdata update) would go unseen until
// a restart. Here the zone's file (TZ as a path or a name under TZDIR, else /etc/localtime) is
// checked at every call and read again when it changed; a TZ that names no file is taken as a
// POSIX rule. Any thread.
#pragma once

#include <cstdint>

namespace qv::settings {

// The offset from UTC in seconds of the local time at a moment (seconds since the epoch).
std::int32_t localUtcOffset(std::int64_t unixSeconds);
// The minute of the local day, 0 to 1439, at that moment.
int localMinuteOfDay(std::int64_t unixSeconds);

}  // namespace qv::settings
