// Literal search over a document's plain text, in character offsets (document positions).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv::editor {

// One match: its start and the characters it covers, which may differ from the query's length
// (a caseless match of a letter written with more or fewer code points).
struct TextMatch {
  std::size_t start = 0;
  std::size_t length = 0;
  bool operator==(const TextMatch&) const = default;
};

// All non-overlapping matches of query taken literally, left to right; none for an empty query.
// wholeWord: neither preceded nor followed by a letter of any script, a digit or "_".
std::vector<TextMatch> findTextMatches(const std::string& text, const std::string& query, bool matchCase,
                                       bool wholeWord);

}  // namespace qv::editor
