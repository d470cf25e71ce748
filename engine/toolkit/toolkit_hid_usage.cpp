#include "engine/toolkit/toolkit_hid_usage.h"

#include <array>

namespace qv {
namespace {
// X11 keycodes are the Linux evdev codes shifted by 8.
constexpr std::uint64_t kEvdevOffset = 8;

// HID usage by evdev code, for the main block of the keyboard.
constexpr std::array<std::uint8_t, 87> kHidByEvdev = [] {
  std::array<std::uint8_t, 87> table{};
  table[1] = 0x29;  // Escape
  for (int digit = 1; digit <= 9; ++digit) table[1 + digit] = static_cast<std::uint8_t>(0x1E + digit - 1);
  table[11] = 0x27;  // 0
  table[12] = 0x2D;  // minus
  table[13] = 0x2E;  // equal
  table[14] = 0x2A;  // backspace
  table[15] = 0x2B;  // tab
  const char top[] = "qwertyuiop";
  for (int i = 0; i < 10; ++i) table[16 + i] = static_cast<std::uint8_t>(0x04 + top[i] - 'a');
  table[26] = 0x2F;  // left bracket
  table[27] = 0x30;  // right bracket
  table[28] = 0x28;  // enter
  const char home[] = "asdfghjkl";
  for (int i = 0; i < 9; ++i) table[30 + i] = static_cast<std::uint8_t>(0x04 + home[i] - 'a');
  table[39] = 0x33;  // semicolon
  table[40] = 0x34;  // apostrophe
  table[41] = 0x35;  // grave
  table[43] = 0x31;  // backslash
  const char bottom[] = "zxcvbnm";
  for (int i = 0; i < 7; ++i) table[44 + i] = static_cast<std::uint8_t>(0x04 + bottom[i] - 'a');
  table[51] = 0x36;  // comma
  table[52] = 0x37;  // period
  table[53] = 0x38;  // slash
  table[57] = 0x2C;  // space
  table[86] = 0x64;  // the extra key of ISO keyboards
  return table;
}();
}  // namespace

std::uint32_t hidUsageOfX11Keycode(std::uint64_t keycode) {
  if (keycode < kEvdevOffset || keycode - kEvdevOffset >= kHidByEvdev.size()) return 0;
  return kHidByEvdev[keycode - kEvdevOffset];
}

}  // namespace qv
