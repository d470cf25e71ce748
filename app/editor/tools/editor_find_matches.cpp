/*
 * Escapes the query, runs it as a regular expression and turns the byte ranges found into
 * character ranges.
 */
#include "app/editor/tools/editor_find_matches.h"

#include <glib.h>

#include "platform/richtext/richtext_delta.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

std::vector<TextMatch> findTextMatches(const std::string& text, const std::string& query, bool matchCase,
                                       bool wholeWord) {
  if (query.empty()) return {};
  gchar* escaped = g_regex_escape_string(query.c_str(), -1);
  std::string pattern = escaped;
  g_free(escaped);
  // The lookarounds consume nothing, so one space can bound two neighbouring words and the match
  // covers the word alone.
  if (wholeWord) pattern = "(?<![\\p{L}\\p{N}_])" + pattern + "(?![\\p{L}\\p{N}_])";
  const richtext::Pattern regex(pattern.c_str(), matchCase ? richtext::Pattern::kNone : richtext::Pattern::kCaseless);
  std::vector<TextMatch> matches;
  // Byte offsets become character offsets by counting forward once.
  std::size_t countedBytes = 0;
  std::size_t countedChars = 0;
  for (const auto& match : regex.findAll(text)) {
    // For "b" in "é b" the match starts at byte 3; two characters precede it, so start is 2.
    countedChars += richtext::utf8Length(text.substr(countedBytes, match.start - countedBytes));
    countedBytes = match.start;
    const std::size_t length = richtext::utf8Length(text.substr(match.start, match.end - match.start));
    matches.push_back({countedChars, length});
  }
  return matches;
}

}  // namespace qv::editor
