/*
 * Cuts the style text at each semicolon and each part at its first colon, keeping order and
 * duplicates. " Color : red ;;" gives the single pair color, red, because the empty parts have no
 * colon.
 */
#include "platform/richtext/richtext_style.h"

#include <algorithm>
#include <cctype>

namespace qv::richtext {
namespace {

std::string trimmed(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\r\n\f\v");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r\n\f\v") - start + 1);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> styleDeclarations(const std::string& style) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  while (start <= style.size()) {
    const std::size_t stop = std::min(style.find(';', start), style.size());
    const std::string part = style.substr(start, stop - start);
    const auto colon = part.find(':');
    if (colon != std::string::npos && colon > 0) {
      std::string name = trimmed(part.substr(0, colon));
      // Taking unsigned char matters: tolower is undefined for negative values, which bytes above
      // 127 can be as plain char.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      // Later colons stay in the value.
      std::string value = trimmed(part.substr(colon + 1));
      if (!name.empty() && !value.empty()) out.emplace_back(std::move(name), std::move(value));
    }
    start = stop + 1;
  }
  return out;
}

}  // namespace qv::richtext
