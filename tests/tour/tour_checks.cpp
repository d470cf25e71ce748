#include "tests/tour/tour_checks.h"

#include <regex>

namespace qv::tour {

namespace {

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<std::string> textDefect(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  // A key in quotes followed by a colon right after a brace: a JSON object shown as it came, even
  // when a preview cut it short.
  static const std::regex jsonObject(R"re(\{\s*"[^"\n]*"\s*:)re");
  if (std::regex_search(t, jsonObject)) return "raw JSON object";
  // A missing value spelled out by a serializer, as a word of its own.
  static const std::regex missingValue(R"re((^|[^A-Za-z0-9_])(null|undefined|NaN)($|[^A-Za-z0-9_]))re");
  std::smatch match;
  if (std::regex_search(t, match, missingValue)) return "\"" + match[2].str() + "\"";
  // A missing time formatted as the Unix epoch.
  if (t.find("01/01/70") != std::string::npos || t.find("01/01/1970") != std::string::npos) return "epoch date";
  if (t == "\xE2\x80\xA6" || t == "...") return "lone ellipsis";
  return std::nullopt;
}

bool inside(const Rect& inner, const Rect& outer) {
  if (inner.width <= 0 || inner.height <= 0) return true;
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string describe(const Rect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
         std::to_string(rect.y);
}

}  // namespace qv::tour
