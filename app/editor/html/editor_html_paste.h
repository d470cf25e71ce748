// What pasted HTML goes through before it is imported.
#pragma once

#include <string>

#include "platform/richtext/richtext_delta.h"

namespace qv::editor {

// Word-processor and browser HTML without its junk: only the body, no comments, styles, scripts,
// namespaced tags, classes or lang, no mso- or indent styles, containers with their alignment only.
std::string cleanOfficeHtml(const std::string& html);
// img tags whose src is file:, blob: or data: removed: local and inline pictures are never pasted.
std::string dropLocalImages(const std::string& html);
// A pasted single plain line joins the line at the caret instead of adding a paragraph.
richtext::Delta trimPastedLineEnd(const richtext::Delta& ops);

}  // namespace qv::editor
