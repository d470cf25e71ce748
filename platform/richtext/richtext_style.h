// The declarations of an inline style attribute.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::richtext {

// name: value pairs in order, names trimmed and lower-cased, values trimmed; parts without a name
// or a value are skipped. A name may come more than once.
std::vector<std::pair<std::string, std::string>> styleDeclarations(const std::string& style);

}  // namespace qv::richtext
