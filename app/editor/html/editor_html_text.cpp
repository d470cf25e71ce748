/*
 * Reduces HTML to text by ordered replacements, and uses that text to decide whether the HTML is
 * blank. Breaks and cell gaps are written while their tags still exist, then the tags go.
 */
#include "app/editor/html/editor_html_text.h"

#include "app/editor/html/editor_html_style.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::Pattern;

std::string htmlToPlainText(const std::string& html) {
  static const Pattern lineEnds("<br\\s*/?>|</p>|</div>|</li>|</h\\d>|</tr>", Pattern::kCaseless);
  static const Pattern cellEnds("</td>|</th>", Pattern::kCaseless);
  static const Pattern tags("<[^>]+>");
  static const Pattern spacesBeforeBreak("[ \\t]+\\n");
  static const Pattern emptyLines("\\n{3,}");
  std::string text = lineEnds.replaceLiteral(html, "\n");
  text = cellEnds.replaceLiteral(text, " ");
  text = tags.replaceLiteral(text, "");
  const std::pair<const char*, const char*> entities[] = {{"&nbsp;", " "}, {"&amp;", "&"},  {"&lt;", "<"},
                                                          {"&gt;", ">"},   {"&quot;", "\""}, {"&#39;", "'"}};
  // Entities are decoded only after the tags are gone, so a written "&lt;b&gt;" stays as text and
  // is not removed as a tag.
  for (const auto& [entity, character] : entities) text = replaceAllText(text, entity, character);
  // Comes before the cut of empty lines: "\n \n \n" must first become "\n\n\n" to match.
  text = spacesBeforeBreak.replaceLiteral(text, "\n");
  text = emptyLines.replaceLiteral(text, "\n\n");
  return trimText(text);
}

bool isBlankHtml(const std::string& html) {
  static const Pattern media("<(img|table|hr|iframe|video|audio|figure|embed|object)\\b", Pattern::kCaseless);
  // Checked first, as an image alone leaves no text and would look blank.
  if (media.matches(html)) return false;
  return htmlToPlainText(html).empty();
}

}  // namespace qv::editor
