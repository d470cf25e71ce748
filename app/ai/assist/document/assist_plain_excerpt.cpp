/*
 * Makes a short plain-text excerpt of HTML. The text is split into lines, a repeated title is
 * dropped from the top, long lines are preferred to short ones, and the joined result is cut near
 * the end of a word. Limits count characters while string positions are bytes, so the two are
 * converted where they meet.
 */
#include "app/ai/assist/document/assist_plain_excerpt.h"

#include <glib.h>

#include <vector>

#include "app/core/core_text_trim.h"
#include "platform/html/platform_html_text.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::ai {

namespace {

std::size_t charCount(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

std::string lowered(const std::string& text) {
  // GLib returns a new string that has to be freed, hence the copy first.
  char* folded = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = folded;
  g_free(folded);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
  return out;
}

}  // namespace

std::string plainExcerpt(const std::string& html, const std::string& title) {
  static const richtext::Pattern spaces("\\s+");
  static const richtext::Pattern trailing("[,;:\\-–\\s]+$");
  std::vector<std::string> lines;
  const std::string plain = html::htmlToPlainText(html);
  std::size_t start = 0;
  while (start <= plain.size()) {
    // A missing line break gives npos, which min turns into the text's end. The last line is thus
    // taken too, and start then passes the size and ends the loop.
    const std::size_t end = std::min(plain.find('\n', start), plain.size());
    std::string line = core::trimmedText(plain.substr(start, end - start));
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  const std::string wantedTitle = lowered(core::trimmedText(title));
  // Only the first line is compared, ignoring case; an empty title removes nothing.
  if (!lines.empty() && !wantedTitle.empty() && lowered(lines.front()) == wantedTitle) lines.erase(lines.begin());
  std::vector<std::string> longLines;
  for (const std::string& line : lines) {
    // Lines of up to 60 characters, headings for example, count only if no longer line exists; the
    // fallback below then joins them all.
    if (charCount(line) > 60) longLines.push_back(line);
  }
  std::string text = joined(longLines);
  if (text.empty()) text = joined(lines);
  text = core::trimmedText(spaces.replaceLiteral(text, " "));
  if (charCount(text) <= kExcerptChars) return text;
  // Converts the character limit into a byte length, so no multi-byte character is split.
  std::string cut(text, 0, static_cast<std::size_t>(g_utf8_offset_to_pointer(text.c_str(), kExcerptChars) - text.c_str()));
  const std::size_t lastSpace = cut.rfind(' ');
  // Goes back to the last space only if more than 100 characters remain before it. With the last
  // space after 40 characters, the cut stays within the word.
  if (lastSpace != std::string::npos && charCount(cut.substr(0, lastSpace)) > 100) cut.resize(lastSpace);
  // Punctuation left at the cut goes first, so "giá rẻ," ends as "giá rẻ…". The ellipsis comes on
  // top of kExcerptChars.
  return trailing.replaceLiteral(cut, "") + "…";
}

}  // namespace qv::ai
