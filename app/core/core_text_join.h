// The texts that are not empty, joined with a separator: the one way lines of parts ("A · B") are
// made from fields that may be missing.
#pragma once

#include <string>
#include <vector>

namespace qv::core {

std::string joinNonEmpty(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace qv::core
