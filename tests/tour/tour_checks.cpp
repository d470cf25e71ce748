#include "tests/tour/tour_checks.h"

#include <algorithm>
#include <regex>

namespace qv::tour {

namespace {

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The system's own texts that borrow one of the English words below; taken out before the search.
const std::regex& ownBorrowings() {
  static const std::regex own(
      "^(Tags|Task|Lead CRM|Checklist( [0-9]+/[0-9]+)?)$|"
      "thu chi, task và|Từ chối (task|checklist)$|"
      "[Mm]ục checklist|(Đ|đ)ề xuất checklist|vào checklist|Không có checklist|được checklist|"
      "mô tả, checklist|công việc, checklist|của task|để task|Task trở lại|"
      "[Tt]ạo Lead|Lead được giao|Xem lead|bug, feature, urgent|tài liệu có tag|chưa có tag nào");
  return own;
}

}  // namespace

std::optional<std::string> englishWordDefect(const std::string& text) {
  // Words an English screen would show, as words of their own (an ASCII letter on neither side).
  static const std::regex english(
      "(^|[^A-Za-z])(Tags?|tags?|Tasks?|tasks?|[Cc]hecklists?|Leads?|leads?|bug|feature|urgent|"
      "[Cc]onnection|Loading|Cancel|Submit)($|[^A-Za-z])");
  const std::string rest = std::regex_replace(trimmed(text), ownBorrowings(), " ");
  std::smatch match;
  if (std::regex_search(rest, match, english)) return "English word \"" + match[2].str() + "\"";
  return std::nullopt;
}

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
  return englishWordDefect(t);
}

bool inside(const Rect& inner, const Rect& outer) {
  if (inner.width <= 0 || inner.height <= 0) return true;
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool meet(const Rect& a, const Rect& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect overlap(const Rect& a, const Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

Rect unite(const Rect& a, const Rect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

std::string describe(const Rect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
         std::to_string(rect.y);
}

}  // namespace qv::tour
