// The line-level keys of the editor that act on list items and line starts: Tab and Shift+Tab in
// a list item, Enter on an empty item, "# ", "- " and "1. " typed at a line start, and the tick
// of a to-do line's mark. Each answers whether it used the key, and is one change of the document.
#pragma once

#include <cstddef>

#include "platform/richtext/richtext_document.h"

namespace qv::editor {

// The caret's line: its first offset, the caret, and the offset of its line end.
struct RichCaretLine {
  std::size_t start = 0;
  std::size_t caret = 0;
  std::size_t end = 0;
};

// The list item at the caret one level in (+1) or out (-1); false outside a list item and for an
// outdent at the first level, so the key keeps its focus move there.
bool indentListItem(richtext::DocumentController& target, int step);
// An empty list item at a collapsed caret becomes a plain line, which ends the list.
bool endEmptyListItem(richtext::DocumentController& target, const RichCaretLine& line);
// A space typed after "#" to "######", "-" or "1." at the start of a plain line: the marker goes
// and the line becomes a heading of that level, a bullet list or a numbered list.
bool applyLineStartMarker(richtext::DocumentController& target, const RichCaretLine& line);
// A to-do line ticked or unticked; false for any other line.
bool toggleChecked(richtext::DocumentController& target, std::size_t lineEnd);

}  // namespace qv::editor
