/*
 * Cuts from the first to the last non-blank character; inner blanks stay, and all-blank text gives
 * "".
 */
#include "app/core/core_text_trim.h"

namespace qv::core {

std::string trimmedText(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace qv::core
