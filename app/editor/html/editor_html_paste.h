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
// The address of the page pasted HTML was copied from: its SourceURL header line or its base
// element's href; empty when it has neither.
std::string pastedPageAddress(const std::string& html);
// img src values that are relative or start with "//" made absolute against page; without a page
// they stay as they are, and the sanitiser leaves them out.
std::string absolutePastedImages(const std::string& html, const std::string& page);
// A pasted single plain line joins the line at the caret instead of adding a paragraph.
richtext::Delta trimPastedLineEnd(const richtext::Delta& ops);

}  // namespace qv::editor
