/*
 * Changes line formats for the editor's list and line-start keys. Each function first checks the
 * selection or the line's present format and returns false, with the document untouched, when the
 * key is not its to use; otherwise it makes a single change and returns true. The list and header
 * formats set here go on the character at the line's end, not on the line's text.
 */
#include "app/editor/view/editor_rich_line_keys.h"

#include <string>

#include "app/editor/view/editor_rich_buffer.h"
#include "app/editor/view/editor_rich_commands.h"

namespace qv::editor {
namespace {
using richtext::Attributes;
using richtext::Delta;

std::string listOf(const Attributes& line) {
  const auto it = line.find("list");
  return it != line.end() && it->second.is_string() ? it->second.get<std::string>() : "";
}

int indentOf(const Attributes& line) {
  const auto it = line.find("indent");
  return it != line.end() && it->second.is_number_integer() ? it->second.get<int>() : 0;
}

// The line format for a marker typed at a line start, or nothing.
Attributes formatOfMarker(const std::string& marker) {
  if (marker == "-") return {{"list", "bullet"}};
  if (marker == "1.") return {{"list", "ordered"}};
  if (!marker.empty() && marker.size() <= 6 && marker.find_first_not_of('#') == std::string::npos) {
    return {{"header", static_cast<int>(marker.size())}};
  }
  return {};
}
}  // namespace

bool indentListItem(richtext::DocumentController& target, int step) {
  const richtext::TextSelection& selection = target.selection();
  if (!selection.valid()) return false;
  const Attributes line = lineFormatAt(target, selection.start());
  if (listOf(line).empty()) return false;
  if (step < 0 && indentOf(line) == 0) return false;
  changeIndent(target, step);
  return true;
}

bool endEmptyListItem(richtext::DocumentController& target, const RichCaretLine& line) {
  const richtext::TextSelection& selection = target.selection();
  if (!selection.isCollapsed() || line.start != line.end) return false;
  const Attributes format = lineFormatAt(target, line.end);
  if (listOf(format).empty()) return false;
  // A null value takes an attribute off. The indent goes with the list, or the plain line would
  // stay indented.
  Attributes cleared{{"list", nullptr}};
  if (indentOf(format) > 0) cleared["indent"] = nullptr;
  target.compose(Delta().retain(line.end).retain(1, cleared), richtext::TextSelection::collapsed(line.start));
  return true;
}

bool applyLineStartMarker(richtext::DocumentController& target, const RichCaretLine& line) {
  const richtext::TextSelection& selection = target.selection();
  // The longest marker, "######", has six characters, so a caret further in is turned away before
  // the document is read.
  if (!selection.isCollapsed() || line.caret <= line.start || line.caret - line.start > 6) return false;
  const Attributes current = lineFormatAt(target, line.end);
  for (const char* name : {"list", "header", "code-block", "blockquote"}) {
    if (current.count(name)) return false;
  }
  // The typed space is not in the document yet: the marker must be the whole text between line
  // start and caret.
  const std::string marker = target.document().slice(line.start, line.caret).plainText();
  const Attributes format = formatOfMarker(marker);
  if (format.empty()) return false;
  // For "##" with start 10, caret 12 and end 20: keep 10, remove 2, keep 8, then set header 2 on
  // the line end. The caret goes to 10, where the marker stood.
  target.compose(Delta().retain(line.start).remove(line.caret - line.start).retain(line.end - line.caret).retain(1, format),
                 richtext::TextSelection::collapsed(line.start));
  return true;
}

bool toggleChecked(richtext::DocumentController& target, std::size_t lineEnd) {
  if (target.readOnly()) return false;
  const std::string list = listOf(lineFormatAt(target, lineEnd));
  if (list != "checked" && list != "unchecked") return false;
  target.formatText(lineEnd, 1, "list", list == "checked" ? "unchecked" : "checked");
  return true;
}

}  // namespace qv::editor
