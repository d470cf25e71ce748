// An AI's answer as HTML fit to preview and to put into a document.
#pragma once

#include <string>

namespace qv::ai {

// Without code fences around it; HTML as given when it holds block or emphasis tags, else read as
// Markdown; then sanitised as pasted HTML is, so no script, handler or raw block enters a document.
std::string cleanAiHtml(const std::string& text);

}  // namespace qv::ai
