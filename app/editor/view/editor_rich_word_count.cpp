/*
 * Counts the words and images of a controller's document and turns the two numbers into the
 * strip's label. One pass over the document's operations counts the images and looks for a table,
 * which decides whether the words are taken from the plain text or from the exported HTML. The
 * counting keeps no state between calls, so each call walks the whole document again.
 */
#include "app/editor/view/editor_rich_word_count.h"

#include <glib.h>

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_blocks.h"
#include "platform/html/platform_html_text.h"

namespace qv::editor {
using core::translateText;
namespace {
// Counts a word at its first character, so leading, trailing and repeated spaces add nothing: "
// xin  chào " gives 2. Punctuation does not split, so "a-b" is one word.
int countPieces(const std::string& text) {
  int words = 0;
  bool inWord = false;
  for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    // An embed's stand-in separates words like a space.
    const bool space = g_unichar_isspace(c) || c == 0xFFFC;
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}
}  // namespace

RichWordCount countWords(const RichEditorController& controller) {
  RichWordCount count;
  bool hasTable = false;
  for (const richtext::Op& op : controller.documentController().document().ops()) {
    if (!op.isEmbedInsert()) continue;
    if (op.embed->type == kRichTableEmbed) hasTable = true;
    if (op.embed->type == "image") ++count.images;
  }
  // With a table the text goes through the HTML export, so that the words in its cells are counted
  // too; without one the costlier conversion is spared.
  count.words = countPieces(hasTable ? html::htmlToPlainText(controller.toHtml()) : controller.plainText());
  return count;
}

std::string wordCountLabel(const RichWordCount& count) {
  // The image part is translated by itself and put in as {p}, separator included, so with no
  // images nothing trails the word count.
  const std::string images =
      count.images > 0 ? translateText(" · {n} ảnh", {{"n", std::to_string(count.images)}}) : std::string();
  return translateText("{words} từ{p}", {{"words", std::to_string(count.words)}, {"p", images}});
}

}  // namespace qv::editor
