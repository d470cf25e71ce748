// Translation of UI texts. Every shown text is a Vietnamese literal passed through
// translateText when it is shown; in English it is replaced from one built-in table (made at
// build time from assets/i18n/en.json). Named placeholders "{name}" are then filled.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {

// Placeholder name to value; a null value fills its placeholder with nothing.
using TextValues = std::map<std::string, std::optional<std::string>>;

// The text to show: in English (appLanguage exactly "en") the table's entry when there is one,
// else the source; then, only when values are given, every "{name}" with a value is filled and
// the others stay as written.
std::string translateText(std::string_view source, const TextValues& values = {});

// Fills the placeholders of text from values, left to right.
std::string fillPlaceholders(std::string_view text, const TextValues& values);

// The placeholder names of text in order of appearance, repeats included.
std::vector<std::string> placeholderNames(std::string_view text);

struct TranslationEntry {
  std::string_view source;
  std::string_view english;
};

// The English table, sorted by source text (byte order).
std::span<const TranslationEntry> englishTable();

// The English entry of a source text, or none.
std::optional<std::string_view> englishFor(std::string_view source);

}  // namespace qv::core
