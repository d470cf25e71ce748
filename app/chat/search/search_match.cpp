/*
 * Finds the query's terms in a message and splits the text into plain and highlighted parts. Text
 * and folded text are decoded to UTF-32, so an index is a character position; matchRanges searches
 * the folded form and excerptOf applies the ranges to the original.
 */
#include "app/chat/search/search_match.h"

#include <glib.h>

#include <algorithm>
#include <optional>

#include "app/core/core_desktop_words.h"

namespace qv::chat {
namespace {

// A first match further in than this moves the excerpt's start...
constexpr std::size_t kExcerptLead = 40;
// ...to this many characters before it.
constexpr std::size_t kExcerptContext = 20;

std::optional<std::u32string> codePoints(const std::string& text) {
  // Checked first because the g_utf8 calls below are undefined on malformed bytes. A NUL inside
  // the text fails the check too.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  std::u32string out;
  out.reserve(text.size());
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    out.push_back(g_utf8_get_char(p));
  }
  return out;
}

std::string utf8Of(const std::u32string& text, std::size_t from, std::size_t to) {
  std::string out;
  char buffer[6];
  for (std::size_t i = from; i < to; ++i) out.append(buffer, g_unichar_to_utf8(text[i], buffer));
  return out;
}

std::size_t excerptStart(const std::u32string& text, const std::vector<MatchRange>& ranges) {
  if (ranges.empty() || ranges.front().start <= kExcerptLead) return 0;
  const std::size_t from = ranges.front().start - kExcerptContext;
  // The post-decrement test ends the loop before the unsigned index can wrap. For a first match at
  // 50, from is 30: a blank at 27 starts the excerpt at 28, and no blank at or before 30 starts it
  // at 0.
  for (std::size_t i = from + 1; i-- > 0;) {
    if (g_unichar_isspace(text[i])) return i + 1;
  }
  return 0;
}

}  // namespace

std::vector<MatchRange> matchRanges(const std::string& text, const std::string& query) {
  std::optional<std::u32string> original = codePoints(text);
  std::optional<std::u32string> folded = codePoints(core::foldSearchText(text));
  if (!original || !folded || original->size() != folded->size()) return {};
  std::vector<MatchRange> ranges;
  for (const std::string& word : core::searchTerms(core::foldSearchText(query))) {
    std::optional<std::u32string> term = codePoints(word);
    if (!term || term->empty()) continue;
    for (std::size_t at = folded->find(*term); at != std::u32string::npos; at = folded->find(*term, at + term->size())) {
      ranges.push_back({at, at + term->size()});
    }
  }
  // Stable, so of two terms that match at the same start the one searchTerms gave first is
  // highlighted, and excerptOf skips the other.
  std::stable_sort(ranges.begin(), ranges.end(), [](const MatchRange& a, const MatchRange& b) { return a.start < b.start; });
  return ranges;
}

Excerpt excerptOf(const std::string& text, const std::string& query) {
  std::vector<MatchRange> ranges = matchRanges(text, query);
  if (ranges.empty()) return {false, {{text, false}}};
  // Dereferencing is sound here: ranges exist only if matchRanges decoded this same text.
  const std::u32string chars = *codePoints(text);
  Excerpt excerpt;
  std::size_t cursor = excerptStart(chars, ranges);
  excerpt.cut = cursor > 0;
  for (const MatchRange& range : ranges) {
    // With ranges 0 to 3 and 2 to 5, the second is skipped and characters 3 and 4 go into the next
    // plain part.
    if (range.start < cursor) continue;
    if (range.start > cursor) excerpt.parts.push_back({utf8Of(chars, cursor, range.start), false});
    excerpt.parts.push_back({utf8Of(chars, range.start, range.end), true});
    cursor = range.end;
  }
  if (cursor < chars.size()) excerpt.parts.push_back({utf8Of(chars, cursor, chars.size()), false});
  return excerpt;
}

}  // namespace qv::chat
