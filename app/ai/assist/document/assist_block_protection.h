// Pictures, figures, videos, frames, galleries and call-to-action blocks kept out of what the AI
// rewrites: each is replaced by a numbered placeholder "[[KHOI_n]]" with a one-line label for the
// prompt, and put back exactly as it was into the AI's answer.
#pragma once

#include <string>
#include <vector>

namespace qv::ai {

struct ProtectedHtml {
  std::string html;                 // the content with a placeholder in place of each block
  std::vector<std::string> blocks;  // block n's markup
  std::vector<std::string> labels;  // "KHOI_n: <kind>", and " — <alt>" for a picture with one
};

ProtectedHtml protectEditorBlocks(const std::string& html);
// Each placeholder of a kept block replaced by its markup once (a paragraph holding only the
// placeholder keeps its paragraph); unknown or repeated placeholders dropped; blocks whose
// placeholder the AI lost appended in their own paragraphs, in order.
std::string restoreEditorBlocks(const std::string& html, const std::vector<std::string>& blocks);

}  // namespace qv::ai
