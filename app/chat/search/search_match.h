// Where a search's terms occur in a message, and the one-line excerpt that shows them. Positions
// count code points of the text and of its folded form alike, so a range found in the folded
// text marks the same characters of the text as written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv::chat {

// Characters [start, end) of a text, in code points.
struct MatchRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const MatchRange&) const = default;
};

// Every occurrence of each term of the folded query in the folded text (the occurrences of one
// term never overlap), sorted by start. None when folding changes the text's length (positions
// would not line up), when the text is not UTF-8, or when the query has no term.
std::vector<MatchRange> matchRanges(const std::string& text, const std::string& query);

struct ExcerptPart {
  std::string text;
  bool highlighted = false;
  bool operator==(const ExcerptPart&) const = default;
};

// The line of a search hit: the text from the excerpt's start, matches apart. A first match
// beyond the 40th character starts the line 20 characters before it, moved back to just after
// the last blank there, with "…" in front; a match that starts inside the previous one is not
// marked.
struct Excerpt {
  bool cut = false;  // begins with "…"
  std::vector<ExcerptPart> parts;
  bool operator==(const Excerpt&) const = default;
};
Excerpt excerptOf(const std::string& text, const std::string& query);

}  // namespace qv::chat
