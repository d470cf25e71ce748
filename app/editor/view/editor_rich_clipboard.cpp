#include "app/editor/view/editor_rich_clipboard.h"

#include "app/core/core_desktop_clipboard.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_export.h"

namespace qv::editor {

void copyRichSelection(RichEditorController& controller, richtext::DocumentController& document, bool cut) {
  const richtext::TextSelection& selection = document.selection();
  if (!selection.valid() || selection.isCollapsed()) return;
  richtext::Delta copied = document.document().slice(selection.start(), selection.end());
  // The paste of an own copy is recognised by this text, so it is the record's own.
  const std::string text = copied.plainText();
  // A part of one line still exports as a paragraph.
  richtext::Delta closed = copied;
  if (text.empty() || text.back() != '\n') closed.insert("\n");
  const std::string html =
      opsToHtml(closed, liveTableHtml, controller.altBySrc, controller.imageAttributes, controller.extras);
  document.copySelection(cut);
  core::writeClipboardHtml(html, richClipboardText(text));
}

}  // namespace qv::editor
