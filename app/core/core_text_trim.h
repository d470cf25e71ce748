// The one trim of what people type and servers send: ASCII blanks (space, tab, line breaks,
// vertical tab, form feed) off both ends.
#pragma once

#include <string>

namespace qv::core {

std::string trimmedText(const std::string& text);

}  // namespace qv::core
