/*
 * Scales headings 1 to 3 separately, while 4 to 6 share the body size at weight 600 and the
 * theme's own line height.
 */
#include "app/editor/view/editor_rich_styles.h"

namespace qv::editor {

RichDocumentStyles RichDocumentStyles::of(const ui::RichEditorTheme& theme) {
  RichDocumentStyles styles;
  styles.theme = theme;
  styles.headings[0] = {1.75, 1.3, 600, 10, 4};
  styles.headings[1] = {1.45, 1.3, 600, 8, 4};
  styles.headings[2] = {1.2, 1.35, 600, 6, 3};
  for (int level = 3; level < 6; ++level) styles.headings[level] = {1, 0, 600, 6, 3};
  return styles;
}

}  // namespace qv::editor
