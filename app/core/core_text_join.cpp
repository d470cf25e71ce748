/*
 * Appends the non-empty parts in order, so "A", "", "B" with ", " give "A, B".
 */
#include "app/core/core_text_join.h"

namespace qv::core {

std::string joinNonEmpty(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace qv::core
