/*
 * Trims first, so a blank text returns empty without a conversion, and ends any other result with
 * a line break.
 */
#include "app/ai/platform/pieces/pieces_ai_text.h"

#include "app/core/core_text_trim.h"
#include "platform/markdown/platform_markdown.h"

namespace qv::ai {

std::string aiMarkdownToHtml(const std::string& text) {
  const std::string trimmed = core::trimmedText(text);
  if (trimmed.empty()) return "";
  return markdown::markdownToHtmlText(trimmed) + "\n";
}

}  // namespace qv::ai
