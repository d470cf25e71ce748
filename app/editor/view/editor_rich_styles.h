// The text styles of the editing surface, from the editor's theme: what each line format and
// inline format looks like in the text area.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

struct RichBlockStyle {
  double sizeFactor = 1;
  double lineHeight = 0;  // 0: the theme's
  int weight = 400;
  int spaceAbove = 0;
  int spaceBelow = 4;
};

struct RichDocumentStyles {
  ui::RichEditorTheme theme;
  // Heading levels 1 to 6 at [level - 1].
  RichBlockStyle headings[6];
  RichBlockStyle paragraph;
  RichBlockStyle quote{1, 0, 400, 4, 4};
  RichBlockStyle code{1, 0, 400, 6, 6};
  int quoteInset = 12;
  int quoteBar = 3;
  int codeInset = 10;
  // The left margin each indentation level and a list's mark add.
  int indentStep = 24;
  int listMarkWidth = 22;
  std::string codeFont = "Menlo, Consolas, monospace";

  static RichDocumentStyles of(const ui::RichEditorTheme& theme);
  // Pixels of one line of body text: base size times line height.
  double lineHeightPx() const { return theme.baseSize * theme.lineHeight; }
};

}  // namespace qv::editor
