#pragma once
// Cutting UTF-8 text to a byte budget without splitting a character.
#include <cstddef>
#include <string_view>

namespace qv::core {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
inline std::size_t utf8CutLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t length = maxBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace qv::core
