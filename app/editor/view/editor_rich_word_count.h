// The words and images of a document, as the editor's strip shows them.
#pragma once

#include <string>

#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

struct RichWordCount {
  int words = 0;
  // Image embeds; images inside a gallery are not counted.
  int images = 0;
};

// Words of the text (table cells included, embeds as spaces) split at runs of white space.
RichWordCount countWords(const RichEditorController& controller);
// "{words} từ{p}", p = " · {n} ảnh" with one image or more.
std::string wordCountLabel(const RichWordCount& count);

}  // namespace qv::editor
