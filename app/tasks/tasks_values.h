// The small conversions every task screen applies to what the server sends: dates, lists of
// maps, quantities, colours and stored HTML shown as text. Task times without a zone are local
// both ways, so a time read and sent back never shifts; a plain date is a calendar date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// A server date-time as a local date and time (minute precision): null, "", "null" and text that
// is no date give none; "YYYY-MM-DD" is that day at 00:00; a time without a zone is taken as it
// is written; one with a zone is converted to the local zone.
std::optional<core::CalendarDateTime> parseServerDate(const Json& value);
// The day a task sits on: its due day, else its start day, else none.
std::optional<core::CalendarDate> taskAnchorDate(const Json& task);
// "YYYY-MM-DDTHH:mm:00", the local form the server takes.
std::string formatLocalMinute(const core::CalendarDateTime& at);

// map[key], or null when map is no map or lacks key.
const Json& memberOf(const Json& map, const char* key);

// The maps of a list, copied, in order; other elements are skipped; null gives none. Throws
// std::invalid_argument for a value that is neither null nor a list.
std::vector<Json> toMapList(const Json& value);
// The maps of map[key] as above; a missing key, or one that holds no list, gives none.
std::vector<Json> mapListAt(const Json& map, const char* key);

// A number, or text that reads as one (else 0), as the least text: "12" for 12.0, "1.5" for
// 1.50, "0.25"; a number that rounds to a whole one at two decimals writes no decimal point.
std::string formatQuantity(const Json& value);
// The number a value holds or its text reads as; none for anything else.
std::optional<double> numberOf(const Json& value);

// A colour as 0xAARRGGBB, from "#RRGGBB" (opaque) or "#AARRGGBB"; "#" may be left out. Any
// other text, null included, gives fallback.
inline constexpr std::uint32_t kNeutralGreyArgb = 0xFF94A3B8;
std::uint32_t parseArgbColor(const Json& value, std::uint32_t fallback = kNeutralGreyArgb);

// Stored HTML as plain text: line-ending tags become line breaks, other tags go, the five
// common entities are decoded (each once), runs of blank lines shrink to one, ends are trimmed.
std::string htmlToDisplayText(const Json& value);

}  // namespace qv::tasks
