#include "platform/json/platform_json_parse.h"

#include <glib.h>

namespace qv {

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character, whatever it is
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        if (deepest > limit) return deepest;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

namespace {

template <class J>
J parseBounded(std::string_view text, const char* what) {
  if (jsonNestingDepth(text) > kMaxJsonDepth) {
    g_warning("%s nested deeper than %zu levels was refused (%zu bytes)", what, kMaxJsonDepth, text.size());
    return J(J::value_t::discarded);
  }
  return J::parse(text, nullptr, false);
}

}  // namespace

Json parseBoundedJson(std::string_view text, const char* what) { return parseBounded<Json>(text, what); }

nlohmann::ordered_json parseBoundedOrderedJson(std::string_view text, const char* what) {
  return parseBounded<nlohmann::ordered_json>(text, what);
}

}  // namespace qv
