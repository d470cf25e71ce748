// Physical keys named by their USB HID usage (page 7), which no keyboard layout changes.
#pragma once

#include <cstdint>

namespace qv {

// The HID usage of an X11 hardware keycode (evdev code + 8), or 0 for a key without one here.
std::uint32_t hidUsageOfX11Keycode(std::uint64_t keycode);

}  // namespace qv
