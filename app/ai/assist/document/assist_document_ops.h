// What the writing tools do to any rich editor's document: read the selection, export it as HTML,
// replace a range or the whole document with HTML in one change, and insert HTML as new lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/editor/view/editor_rich_controller.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::ai {

// Document offsets, start < end; an embed counts one character.
struct EditorRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const EditorRange&) const = default;
};

// The selection, or none when it is a caret or invalid.
std::optional<EditorRange> editorSelection(const editor::RichEditorController& controller);
// The range's HTML (the selection's when none is given); the whole document without either.
std::string selectionHtml(const editor::RichEditorController& controller,
                          const std::optional<EditorRange>& range = std::nullopt);
// One change: html in place of the range, or of the whole document. A whole replacement keeps the
// document's final line break unless the HTML ends with a line of its own. An empty range inserts.
void replaceWithHtml(editor::RichEditorController& controller, const std::string& html,
                     const std::optional<EditorRange>& range = std::nullopt);
// html as new lines below the line that holds index (the selection's end without it). On the last
// line that line keeps its block formatting and the new lines do not take it.
void insertHtmlLines(editor::RichEditorController& controller, const std::string& html,
                     const std::optional<std::size_t>& index = std::nullopt);

// A range that follows the document's edits: each change moves its ends by what was inserted and
// deleted before them, text typed at its start stays out of it and a range deleted whole becomes
// an insertion point. A new document (a load) leaves it an insertion point inside the document.
class TrackedRange {
 public:
  TrackedRange(editor::RichEditorController& controller, EditorRange range);
  const EditorRange& range() const { return range_; }
  bool collapsed() const { return range_.start >= range_.end; }

 private:
  void follow();

  editor::RichEditorController& controller_;
  EditorRange range_;
  std::uint64_t revision_;
  Subscription listener_;
};

}  // namespace qv::ai
