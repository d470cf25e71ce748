#include "app/core/core_desktop_words.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace qv::core {
namespace {

const std::map<gunichar, char>& foldTable() {
  static const std::map<gunichar, char> table = [] {
    std::map<gunichar, char> made;
    const std::pair<const char*, char> groups[] = {
        {"àáạảãâầấậẩẫăằắặẳẵ", 'a'}, {"èéẹẻẽêềếệểễ", 'e'}, {"ìíịỉĩ", 'i'},
        {"òóọỏõôồốộổỗơờớợởỡ", 'o'}, {"ùúụủũưừứựửữ", 'u'}, {"ỳýỵỷỹ", 'y'}, {"đ", 'd'}};
    for (const auto& [letters, base] : groups) {
      for (const char* p = letters; *p != '\0'; p = g_utf8_next_char(p)) made[g_utf8_get_char(p)] = base;
    }
    return made;
  }();
  return table;
}

// The white space of a regular expression's \s: ASCII blanks, no-break spaces, the Unicode
// space separators, line and paragraph separators and the byte-order mark.
bool isBlank(gunichar c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
         c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

// The runs of characters that inWord accepts; a byte that is not UTF-8 is given as -1.
template <class InWord>
std::vector<std::string> splitRuns(const std::string& text, InWord inWord) {
  std::vector<std::string> words;
  std::string word;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    const char* next = valid ? g_utf8_next_char(p) : p + 1;
    if (next > end) next = end;
    if (inWord(valid ? c : static_cast<gunichar>(-1))) {
      word.append(p, next);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
    p = next;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> splitWords(const std::string& text) {
  return splitRuns(text, [](gunichar c) { return !isBlank(c); });
}

}  // namespace

std::string foldSearchText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += *p++;  // not UTF-8: kept byte by byte
      continue;
    }
    p = g_utf8_next_char(p);
    gunichar lower = g_unichar_tolower(c);
    if (lower >= 0x300 && lower <= 0x36f) continue;
    auto folded = foldTable().find(lower);
    if (folded != foldTable().end()) {
      out += folded->second;
      continue;
    }
    char buffer[6];
    out.append(buffer, g_unichar_to_utf8(lower, buffer));
  }
  return out;
}

std::vector<std::string> foldedQueryWords(const std::string& query) { return splitWords(foldSearchText(query)); }

bool matchesAllWords(const std::string& text, const std::string& query) {
  std::vector<std::string> words = foldedQueryWords(query);
  if (words.empty()) return true;
  std::string folded = foldSearchText(text);
  for (const std::string& word : words) {
    if (folded.find(word) == std::string::npos) return false;
  }
  return true;
}

FoldedTexts::FoldedTexts(const std::vector<std::string>& texts) {
  folded_.reserve(texts.size());
  for (const std::string& text : texts) folded_.push_back(foldSearchText(text));
}

std::vector<std::size_t> FoldedTexts::matching(const std::string& query) const {
  const std::vector<std::string> words = foldedQueryWords(query);
  std::vector<std::size_t> places;
  places.reserve(folded_.size());
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    const std::string& text = folded_[i];
    const auto in = [&](const std::string& word) { return text.find(word) != std::string::npos; };
    if (std::all_of(words.begin(), words.end(), in)) places.push_back(i);
  }
  return places;
}

std::vector<std::string> searchTerms(const std::string& text) {
  return splitRuns(text, [](gunichar c) { return c != static_cast<gunichar>(-1) && isLetterOrDigit(c); });
}

bool isLetterOrDigit(char32_t c) {
  switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

}  // namespace qv::core
