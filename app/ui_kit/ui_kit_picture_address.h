// Where a picture that stored rich text names is fetched on the web: the one rule of the editor's
// image blocks and of read-only rich text.
#pragma once

#include <optional>
#include <string>

namespace qv::ui {

// An http or https address as written; a path of the account's server ("/uploads/a.png",
// "uploads/a.png") joined to serverBase; none for a path without a base and for every other
// address ("file:", "data:", "javascript:", "//host/a.png", a path climbing out with "..").
std::optional<std::string> pictureWebAddress(const std::string& address, const std::string& serverBase);

}  // namespace qv::ui
