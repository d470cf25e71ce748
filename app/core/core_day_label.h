// The label of a day separator in lists grouped by day.
#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// "Hôm nay" when epochMs falls on now's local date, "Hôm qua" on the calendar day before (so a
// daylight-saving change never shifts it), else "dd/MM/yyyy". The first two are translated.
std::string daySeparatorLabel(std::int64_t epochMs, std::int64_t nowMs);

}  // namespace qv::core
