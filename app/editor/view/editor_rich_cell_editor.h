// The rich editor of one table cell: a text area over the cell's own document, mirrored as the
// main text is, with the same blocks; transparent and without padding, inside the cell's box.
#pragma once

#include <memory>
#include <vector>

#include "app/editor/blocks/editor_blocks_embeds.h"
#include "app/editor/view/editor_rich_buffer.h"
#include "engine/toolkit/toolkit_text_area.h"

namespace qv::editor {

class RichCellEditor : public TextArea {
 public:
  RichCellEditor(RichEditorController& cell, const ui::RichEditorTheme& theme, bool readOnly);

 private:
  RichEditorController& cell_;
  std::vector<RichEmbedBuilder> builders_;
  std::unique_ptr<RichBufferMirror> mirror_;
};

// What the editor view hands its table blocks to edit their cells with.
RichCellEditorFactory richCellEditorFactory(const ui::RichEditorTheme& theme);

}  // namespace qv::editor
