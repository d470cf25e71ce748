/*
 * Turns an AI answer into sanitised HTML: the enclosing code fence goes first, an answer without a
 * known tag is converted from Markdown, and sanitising comes last so that both routes pass through
 * it.
 */
#include "app/ai/assist/editor/assist_editor_clean_html.h"

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/core/core_text_trim.h"
#include "platform/html/platform_html.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::ai {

std::string cleanAiHtml(const std::string& text) {
  static const richtext::Pattern leadingFence("^```[a-zA-Z]*\\s*");
  static const richtext::Pattern trailingFence("\\s*```$");
  // The word boundary keeps <pre> from matching as <p>, and caseless matching lets <P> count as a
  // tag.
  static const richtext::Pattern htmlTag("<(p|h[1-6]|ul|ol|li|div|table|blockquote|strong|em|br)\\b",
                                         richtext::Pattern::kCaseless);
  std::string cleaned = core::trimmedText(text);
  richtext::RegexMatch match;
  if (leadingFence.find(cleaned, match)) cleaned.erase(match.start, match.end - match.start);
  if (trailingFence.find(cleaned, match)) cleaned.erase(match.start, match.end - match.start);
  cleaned = core::trimmedText(cleaned);
  if (!htmlTag.matches(cleaned)) cleaned = aiMarkdownToHtml(cleaned);
  return core::trimmedText(html::sanitizeHtml(cleaned));
}

}  // namespace qv::ai
