// Copy and cut of an editor's selection: into the process's copy record and onto the desktop
// clipboard as HTML with its plain text, so a paste into any editor keeps the formatting and
// other programs get the text.
#pragma once

#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

// Nothing for a caret; a cut of a read-only document copies without deleting.
void copyRichSelection(RichEditorController& controller, richtext::DocumentController& document, bool cut);

}  // namespace qv::editor
