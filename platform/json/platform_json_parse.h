// Parsing JSON that came from outside (server bodies, socket packets, stored server data) with a
// bound on its nesting. The parser itself does not recurse, but dumping, copying and comparing a
// value do, once per level: a value nested tens of thousands of levels deep would overflow the
// stack wherever it went next. Such a value is refused like malformed text.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/json/platform_json.h"

namespace qv {

// Deeper than this many nested arrays and objects is refused. Server data nests a handful.
inline constexpr std::size_t kMaxJsonDepth = 256;

// The value of text, or a discarded value (is_discarded()) when text is not JSON or nests deeper
// than kMaxJsonDepth; the latter is logged, with what (a short name of the source) in the line.
Json parseBoundedJson(std::string_view text, const char* what = "JSON");

// Ordered form of the same, for callers that keep the keys' order.
nlohmann::ordered_json parseBoundedOrderedJson(std::string_view text, const char* what = "JSON");

// How deep text's arrays and objects nest (strings skipped), stopping once past limit.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace qv
