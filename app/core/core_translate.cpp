/*
 * Looks a source text up in the sorted English table and fills its "{name}" placeholders.
 * translateText does the lookup first, so placeholders are filled in the chosen language, and a
 * text without an entry falls back to the source. placeholderNames and fillPlaceholders share
 * placeholderAt, so they agree on what a placeholder is.
 */
#include "app/core/core_translate.h"

#include <algorithm>

#include "app/core/core_language.h"

namespace qv::core {
namespace detail {
// Generated from assets/i18n/en.json.
extern const TranslationEntry kEnglishTable[];
extern const std::size_t kEnglishTableSize;
}  // namespace detail

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the placeholder "{name}" starting at text[at] (a '{'), or 0 when there is none.
std::size_t placeholderAt(std::string_view text, std::size_t at) {
  // For "{name}" at 0, end stops at 5 and the length is 6. "{}", "{a b}" and an unclosed "{a" give
  // 0.
  std::size_t end = at + 1;
  while (end < text.size() && isWordChar(text[end])) ++end;
  if (end == at + 1 || end >= text.size() || text[end] != '}') return 0;
  return end - at + 1;
}

}  // namespace

std::span<const TranslationEntry> englishTable() {
  return {detail::kEnglishTable, detail::kEnglishTableSize};
}

std::optional<std::string_view> englishFor(std::string_view source) {
  const auto table = englishTable();
  // The binary search relies on the table's byte order; an entry out of place could be missed.
  auto it = std::lower_bound(table.begin(), table.end(), source,
                             [](const TranslationEntry& e, std::string_view s) { return e.source < s; });
  // lower_bound gives the first entry not below the source, which may be a different text.
  if (it == table.end() || it->source != source) return std::nullopt;
  return it->english;
}

std::vector<std::string> placeholderNames(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (std::size_t length = placeholderAt(text, i)) {
      names.emplace_back(text.substr(i + 1, length - 2));
      i += length - 1;
    }
  }
  return names;
}

std::string fillPlaceholders(std::string_view text, const TextValues& values) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t length = text[i] == '{' ? placeholderAt(text, i) : 0;
    if (length == 0) {
      out += text[i];
      continue;
    }
    auto it = values.find(std::string(text.substr(i + 1, length - 2)));
    if (it == values.end()) {
      out.append(text.substr(i, length));
    } else if (it->second) {
      // The value is appended without being scanned, so a "{name}" inside it stays as written.
      out += *it->second;
    }
    // One less than the length, as the loop adds the last step.
    i += length - 1;
  }
  return out;
}

std::string translateText(std::string_view source, const TextValues& values) {
  std::string_view text = source;
  if (englishInForce()) {
    if (auto english = englishFor(source)) text = *english;
  }
  if (values.empty()) return std::string(text);
  return fillPlaceholders(text, values);
}

}  // namespace qv::core
