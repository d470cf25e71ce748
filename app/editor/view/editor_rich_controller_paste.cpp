/*
 * Turns what the clipboard holds into edits of the document. handlePaste works through nested
 * callbacks, a source being read when the ones before it gave nothing to insert: the text matched
 * against the editors' last copy, then HTML, then the plain text already in hand, then an image.
 * The callbacks may arrive after the controller is gone, so they test alive_ before touching it.
 * richClipboardText is the other half of the match: it rebuilds the text that a copy placed on the
 * clipboard.
 */
#include <glib.h>

#include <chrono>
#include <string_view>

#include "app/core/core_desktop_clipboard.h"
#include "app/editor/html/editor_html_import.h"
#include "app/editor/html/editor_html_paste.h"
#include "app/editor/html/editor_html_table.h"
#include "platform/html/platform_html_text.h"
#include "app/editor/view/editor_rich_controller.h"
#include "platform/html/platform_html.h"

namespace qv::editor {

using richtext::Delta;

namespace {

void logPasteFailure(const std::string& what) { g_printerr("rich_editor paste: %s\n", what.c_str()); }

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void RichEditorController::handlePaste(std::function<void(bool handled)> done) {
  // The argument is ignored and done hears true on a read-only document, an empty clipboard or an
  // error too. It is shared because the nested callbacks all hold the same one.
  auto finish = std::make_shared<std::function<void(bool)>>([done = std::move(done)](bool) {
    if (done) done(true);
  });
  if (document_->readOnly()) {
    (*finish)(true);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  clipboard_.readText([this, alive, finish](std::optional<std::string> text) {
    if (auto live = alive.lock(); !live || !*live) return (*finish)(true);
    try {
      const richtext::CopyRecord& copy = richtext::lastCopy();
      // Text copied since in another program differs from the record's text and so falls through
      // to HTML; so does a record without operations.
      if (text && !text->empty() && *text == richClipboardText(copy.plainText) && !copy.delta.empty()) {
        // The ids to register come from the renewed operations, not from the copy, as those are
        // the tables this document is about to hold.
        const Delta renewed = renewTableIds(copy.delta);
        for (const auto& op : renewed.ops()) {
          if (op.isEmbedInsert() && op.embed->type == "rich-table") {
            if (auto id = tableIdOf(op.embed->data)) registeredTables_.insert(*id);
          }
        }
        replaceSelection(renewed);
        return (*finish)(true);
      }
    } catch (const std::exception& error) {
      // An error ends the paste here instead of trying HTML, so a second insertion cannot follow
      // one that got part of the way.
      logPasteFailure(error.what());
      return (*finish)(true);
    }
    clipboard_.readHtml([this, alive, finish, text](std::optional<std::string> html) {
      if (auto live = alive.lock(); !live || !*live) return (*finish)(true);
      try {
        if (html && !trimText(*html).empty()) {
          // Foreign HTML passes the sanitiser: no script, event attribute or "javascript:" link
          // enters a document from the clipboard.
          // Pictures of the page keep their address only when it can be made absolute.
          const std::string page = pastedPageAddress(*html);
          // Read from the inside out. The sanitiser comes last, so whatever the earlier steps
          // rewrote has to pass it as well.
          const std::string cleaned =
              qv::html::sanitizeHtml(dropLocalImages(absolutePastedImages(cleanOfficeHtml(*html), page)));
          // HTML with nothing left after cleaning does not end the paste; the plain text is tried
          // next.
          if (!qv::html::isBlankHtml(cleaned)) {
            pasteHtml(cleaned);
            return (*finish)(true);
          }
        }
      } catch (const std::exception& error) {
        logPasteFailure(error.what());
        return (*finish)(true);
      }
      if (text && !text->empty()) {
        const richtext::TextSelection selection = document_->selection();
        // Without a valid selection the text goes before the final line end: in a document of
        // length 6 it is inserted at 5 and replaces nothing.
        const std::size_t start = selection.valid() ? selection.start() : document_->length() - 1;
        const std::size_t end = selection.valid() ? selection.end() : start;
        document_->replaceText(start, end - start, *text,
                               richtext::TextSelection::collapsed(start + richtext::utf8Length(*text)));
        return (*finish)(true);
      }
      clipboard_.readImage([this, alive, finish](std::optional<std::string> png) {
        if (auto live = alive.lock(); !live || !*live || !png || png->empty()) return (*finish)(true);
        uploadPastedImage(std::move(*png), [this, alive, finish](std::optional<std::string> url) {
          // The image lands at the caret as it stands when the upload answers, which may have
          // moved since the paste.
          if (auto live = alive.lock(); live && *live && url && !url->empty()) insertImage(*url);
          (*finish)(true);
        });
      });
    });
  });
}

// Fills the maps and the extras before the operations go in, so listeners told of that change
// already find them. The maps go by address: a picture already in the document takes the pasted
// values for the same address.
void RichEditorController::pasteHtml(const std::string& html) {
  for (auto& [src, alt] : imageAltBySrc(html)) altBySrc[src] = alt;
  for (auto& [src, attributes] : imageAttributesBySrc(html)) imageAttributes[src] = attributes;
  const LoadedHtml loaded = loadImportedHtml(html);
  extras.mergeFrom(loaded.extras, false);
  replaceSelection(trimPastedLineEnd(loaded.ops));
}

void RichEditorController::uploadPastedImage(std::string bytes,
                                             std::function<void(std::optional<std::string> url)> done) {
  if (!uploadImage) {
    done(std::nullopt);
    return;
  }
  uploadFailure.set(std::nullopt);
  std::weak_ptr<bool> alive = alive_;
  uploadImage(PastedImage::fromBytes(std::move(bytes), core::pastedPictureName(nowMillis())),
              [this, alive, done = std::move(done)](ImageUploadAnswer answer) {
                if (auto live = alive.lock(); live && *live && !answer.ok()) uploadFailure.set(answer.failure);
                // This answer is given even when the controller is gone, so the caller must make
                // its own check, as handlePaste does.
                done(answer.ok() ? std::optional<std::string>(answer.url) : std::nullopt);
              });
}

std::string richClipboardText(const std::string& recordText) {
  constexpr std::string_view kBlockMark = "\xEF\xBF\xBC";  // U+FFFC
  constexpr std::string_view kSoftBreak = "\xE2\x80\xA8";  // U+2028
  std::string text;
  text.reserve(recordText.size());
  for (std::size_t at = 0; at < recordText.size();) {
    const std::string_view rest = std::string_view(recordText).substr(at);
    if (rest.substr(0, kBlockMark.size()) == kBlockMark) {
      at += kBlockMark.size();
    } else if (rest.substr(0, kSoftBreak.size()) == kSoftBreak) {
      text += '\n';
      at += kSoftBreak.size();
    } else {
      // Copying single bytes is enough: both marks open with a UTF-8 lead byte, so no match can
      // start inside another character.
      text += recordText[at++];
    }
  }
  // A block followed by a line end leaves just "\n", so the record is returned with its mark; "a",
  // a block and "b" give "ab".
  const bool onlyBlocks = text.find_first_not_of('\n') == std::string::npos;
  return onlyBlocks && !recordText.empty() ? recordText : text;
}

}  // namespace qv::editor
