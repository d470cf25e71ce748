/*
 * Carries content between a rich editor's document and HTML. Both writing functions take the same
 * path: takeWhole before any length is read, then the side data of the HTML, then its ops, and at
 * last one composed change of kept, inserted and removed stretches. TrackedRange listens to the
 * controller and moves its ends through the document's last change, so a range noted earlier still
 * fits when it is used.
 */
#include "app/ai/assist/document/assist_document_ops.h"

#include <glib.h>

#include <algorithm>

#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_import.h"

namespace qv::ai {

namespace {

using richtext::Delta;
using richtext::Op;

// What the HTML brings beside the document: alts, attributes and extras, the wrapper kept.
void takeInSideData(editor::RichEditorController& controller, const std::string& html) {
  // A picture source already known gets the new value; entries for other sources stay.
  for (auto& [src, alt] : editor::imageAltBySrc(html)) controller.altBySrc[src] = alt;
  for (auto& [src, attributes] : editor::imageAttributesBySrc(html)) controller.imageAttributes[src] = attributes;
  controller.extras.mergeFrom(editor::htmlExtrasOf(html));
}

// Looks at the last op alone; no ops, or an embed at the end, count as no line break.
bool endsWithLineBreak(const Delta& ops) {
  if (ops.ops().empty()) return false;
  const Op& last = ops.ops().back();
  return last.isTextInsert() && !last.text.empty() && last.text.back() == '\n';
}

void append(Delta& change, const Delta& ops) {
  for (const Op& op : ops.ops()) change.push(op);
}

// The character offset of the first line break at or after from; none when there is none.
std::optional<std::size_t> lineBreakFrom(const Delta& document, std::size_t from) {
  std::size_t offset = 0;
  for (const Op& op : document.ops()) {
    if (!op.isTextInsert()) {
      offset += op.length();
      continue;
    }
    // An op that ends at or before from cannot hold the break sought, so it is passed over whole.
    if (offset + op.length() <= from) {
      offset += op.length();
      continue;
    }
    std::size_t at = offset;
    // Steps by UTF-8 character, because document offsets count characters and not bytes. For
    // "ab\ncd\n" and from 3, the break at 2 is too early and the result is 5.
    for (const char* c = op.text.c_str(); *c; c = g_utf8_next_char(c), ++at) {
      if (at >= from && *c == '\n') return at;
    }
    offset += op.length();
  }
  return std::nullopt;
}

}  // namespace

std::optional<EditorRange> editorSelection(const editor::RichEditorController& controller) {
  const richtext::TextSelection& selection = controller.documentController().selection();
  if (!selection.valid() || selection.isCollapsed()) return std::nullopt;
  return EditorRange{selection.start(), selection.end()};
}

std::string selectionHtml(const editor::RichEditorController& controller, const std::optional<EditorRange>& range) {
  const std::optional<EditorRange> chosen = range ? range : editorSelection(controller);
  if (!chosen) return controller.toHtml();
  Delta slice = controller.documentController().document().slice(chosen->start, chosen->end);
  // A line is closed by its line break, so a slice cut in mid-line gets one before the export.
  if (!endsWithLineBreak(slice)) slice.insert("\n");
  editor::RichHtmlExtras extras;
  extras.mergeFrom(controller.extras);
  return editor::opsToHtml(slice, editor::liveTableHtml, controller.altBySrc, controller.imageAttributes, extras);
}

void replaceWithHtml(editor::RichEditorController& controller, const std::string& html,
                     const std::optional<EditorRange>& range) {
  richtext::DocumentController& document = controller.documentController();
  document.takeWhole();
  takeInSideData(controller, html);
  const Delta ops = editor::htmlToOps(html);
  const std::size_t length = document.length();
  // Held before the final line break, at length - 1. This relies on a document of at least one
  // character, as the sizes are unsigned.
  const std::size_t start = range ? std::min(range->start, length - 1) : 0;
  std::size_t removed = 0;
  if (range) {
    // Compared before subtracting, so an empty range such as 4..4 gives 0 and does not wrap
    // around; the change then only inserts.
    removed = std::min(range->end, length) > start ? std::min(range->end, length) - start : 0;
  } else {
    // With length 10, HTML that ends its own last line replaces all 10 characters. Otherwise 9 go,
    // and the remaining line break closes the inserted text.
    removed = endsWithLineBreak(ops) ? length : length - 1;
  }
  Delta change;
  if (start > 0) change.retain(start);
  // Inserted ahead of the removal: the new ops land at start, and remove then takes the old
  // characters that follow.
  append(change, ops);
  if (removed > 0) change.remove(removed);
  document.compose(change);
}

void insertHtmlLines(editor::RichEditorController& controller, const std::string& html,
                     const std::optional<std::size_t>& index) {
  richtext::DocumentController& document = controller.documentController();
  document.takeWhole();
  takeInSideData(controller, html);
  const std::size_t length = document.length();
  const richtext::TextSelection& selection = document.selection();
  // An explicit index goes first, then the selection's end, then the document's last character.
  const std::size_t anchor = index ? *index : selection.valid() ? selection.end() : length - 1;
  const std::optional<std::size_t> lineBreak = lineBreakFrom(document.document(), std::min(anchor, length - 1));
  // In "ab\ncd\n", index 1 finds the break at 2 and inserts at 3. Index 4 finds the break at 5,
  // which gives 6, the document's length, so the last-line branch applies.
  const std::size_t at = lineBreak ? *lineBreak + 1 : length;
  const Delta ops = editor::htmlToOps(html);
  Delta change;
  if (at < length) {
    change.retain(at);
    append(change, ops);
  } else {
    // The final line break carries the last line's block formatting. A new break with the same
    // attributes closes that line, and the old one moves behind the inserted ops. For a heading
    // "Title\n" the change keeps 5 characters, inserts a heading break and the ops, then clears
    // the heading from the old break.
    const Op& last = document.document().ops().back();
    const richtext::Attributes attributes = last.attributes;
    if (length > 1) change.retain(length - 1);
    change.insert("\n", attributes);
    append(change, ops);
    if (!attributes.empty()) {
      richtext::Attributes cleared;
      // In a change, a null value removes the attribute.
      for (const auto& [name, value] : attributes) cleared[name] = nullptr;
      change.retain(1, cleared);
    }
  }
  document.compose(change);
}

TrackedRange::TrackedRange(editor::RichEditorController& controller, EditorRange range)
    : controller_(controller), range_(range), revision_(controller.documentController().revision()) {
  // The callback holds this object's address, so the object must stay where it was built and the
  // controller must outlive it. As the last member, listener_ is destroyed first.
  listener_ = controller.listen([this] { follow(); });
}

void TrackedRange::follow() {
  const richtext::DocumentController& document = controller_.documentController();
  // A revision already followed is not applied twice.
  if (document.revision() == revision_) return;
  // lastChange describes a single step, so the ends can be moved only if exactly one was made.
  // From revision 7 to 8 they follow; from 7 to 9 the range collapses.
  const bool oneChange = document.revision() == revision_ + 1 && document.lastChange();
  revision_ = document.revision();
  if (!oneChange) {
    // Another document: only a place inside it is left.
    range_.start = std::min(range_.start, document.length() - 1);
    range_.end = range_.start;
    return;
  }
  const Delta& change = *document.lastChange();
  // Range 5..8 becomes 8..11 when three characters are inserted at 2, and likewise when they are
  // inserted at 5. The max keeps the end from falling below the start.
  range_.start = change.transformPosition(range_.start);
  range_.end = std::max(range_.start, change.transformPosition(range_.end, false));
}

}  // namespace qv::ai
