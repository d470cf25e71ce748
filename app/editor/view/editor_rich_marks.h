// What the text area paints beside and behind its lines: list bullets and numbers, checkboxes,
// the quote bar, and the placeholder of an empty document.
#pragma once

#include <cairomm/context.h>

#include <string>

#include "app/editor/view/editor_rich_buffer.h"

namespace qv::editor {

// The mark of an ordered line: its number among the ordered lines of the same indentation
// right above it, counting itself.
int orderedNumberOf(const RichBufferMirror& mirror, Gtk::TextIter lineStart, int indent);

// Paints the marks of the lines in view; the context is in the view's window coordinates.
void paintRichMarks(TextArea& view, const RichBufferMirror& mirror, const std::string& placeholder,
                    const Cairo::RefPtr<Cairo::Context>& cr);

}  // namespace qv::editor
