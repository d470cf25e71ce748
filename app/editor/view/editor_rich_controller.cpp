/*
 * Holds an editor's document together with what its HTML needs beside the text: alt texts, image
 * attributes and extras. Long HTML is shown by its head first while the rest is imported in the
 * background, and reading the text or replacing the content takes the whole document before going
 * on. Insertions become changes of the document, whose listener passes them on to the controller's
 * own listeners. Disposal stops late callbacks and takes the document's tables out of the shared
 * registry.
 */
#include "app/editor/view/editor_rich_controller.h"

#include <chrono>

#include "app/core/core_desktop_clipboard.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_import.h"
#include "app/editor/html/editor_html_table.h"
#include "app/editor/view/editor_rich_deferred_load.h"

namespace qv::editor {

using richtext::Delta;
using richtext::TextSelection;

PasteClipboard PasteClipboard::desktop() {
  return {core::readClipboardText, core::readClipboardHtml, core::readClipboardImage};
}

RichEditorController::RichEditorController(const std::optional<std::string>& html, PasteClipboard clipboard)
    : clipboard_(std::move(clipboard)) {
  // Without a head the full HTML is imported at once and no background import is started.
  const std::optional<std::string> head = htmlHead(html.value_or(""));
  ImportedDocument shown = importDocument(head.value_or(html.value_or("")));
  altBySrc = std::move(shown.altBySrc);
  imageAttributes = std::move(shown.imageAttributes);
  extras.mergeFrom(shown.loaded.extras, true);
  document_ = std::make_unique<richtext::DocumentController>(std::move(shown.loaded.ops), TextSelection::collapsed(0));
  if (head) awaitWholeDocument(*html);
  document_->pasteHook = [this](std::function<void(bool)> done) { handlePaste(std::move(done)); };
  document_->imagePasteHook = [this](std::string bytes, std::function<void(std::optional<std::string>)> done) {
    uploadPastedImage(std::move(bytes), std::move(done));
  };
  documentListener_ = document_->addListener([this] { notifyListeners(); });
}

void RichEditorController::notifyListeners() {
  // Iterates over a copy, so a listener may add or remove listeners while it runs. The check
  // before each call skips one that an earlier listener has just removed.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    if (listeners_.count(id)) listener();
  }
}

void RichEditorController::awaitWholeDocument(const std::string& html) {
  // Kept as the answer of toHtml while only the head is loaded, so saving then cannot cut off the
  // tail.
  storedHtml_ = html;
  // The callback shares ownership of this flag, so it can still read it after the controller is
  // gone and then leaves document_ alone.
  std::shared_ptr<bool> alive = alive_;
  auto import = BackgroundImport::start(html, [this, alive] {
    if (*alive) document_->takeWhole();
  });
  // Runs when the document takes its whole content, whether the import's callback or an earlier
  // reader such as plainText asked for it.
  document_->awaitWhole([this, import] {
    // The head's tables may have been shown, so they leave the registry with the document's.
    for (const auto& op : document_->document().ops()) {
      if (op.isEmbedInsert() && op.embed->type == kRichTableEmbed) {
        if (auto id = tableIdOf(op.embed->data)) registeredTables_.insert(*id);
      }
    }
    ImportedDocument whole = import->take();
    storedHtml_.clear();
    altBySrc = std::move(whole.altBySrc);
    imageAttributes = std::move(whole.imageAttributes);
    // The head's extras are dropped first, so those of the whole document do not mix with them.
    extras.clear();
    extras.mergeFrom(whole.loaded.extras, true);
    return std::move(whole.loaded.ops);
  });
}

RichEditorController::~RichEditorController() { dispose(); }

void RichEditorController::dispose() {
  if (disposed_) return;
  // Makes a second call harmless, as the destructor also calls dispose. Clearing the shared flag
  // next turns late import callbacks and subscriptions into no-ops.
  disposed_ = true;
  *alive_ = false;
  // The focus may point to a cell's document, so it is dropped before the tables are released.
  activeTableCell.set(std::nullopt);
  document_->removeListener(documentListener_);
  releaseTables();
  listeners_.clear();
}

// Tables of the document and the copies it pasted leave the registry, so the same document
// opened again after its edits were discarded shows what was stored.
void RichEditorController::releaseTables() {
  for (const auto& op : document_->document().ops()) {
    if (op.isEmbedInsert() && op.embed->type == kRichTableEmbed) {
      if (auto id = tableIdOf(op.embed->data)) registeredTables_.insert(*id);
    }
  }
  for (const auto& id : registeredTables_) richTableRegistry().remove(id);
  registeredTables_.clear();
}

Subscription RichEditorController::listen(std::function<void()> listener) {
  // Ids only count up, so an old subscription cannot remove a newer listener.
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  // A subscription may outlive the controller, so it touches listeners_ only while the flag exists
  // and is still true.
  return Subscription([weak = std::weak_ptr<bool>(alive_), this, id] {
    if (auto alive = weak.lock(); alive && *alive) listeners_.erase(id);
  });
}

void RichEditorController::insertImage(const std::string& src, const std::string& alt) {
  const std::string trimmedAlt = trimText(alt);
  // A blank alt leaves one already known for the same source in place.
  if (!trimmedAlt.empty()) altBySrc[src] = trimmedAlt;
  // emplace keeps the attributes of a source that is already listed, so the defaults go only to a
  // new one.
  imageAttributes.emplace(src, defaultImageAttributes());
  const TextSelection selection = document_->selection();
  const std::size_t length = document_->length();
  // Uses the moving end of the selection and replaces nothing, so selected text stays. Without a
  // selection the image goes before the final line end: at 4 in a document of length 5.
  const std::size_t position = selection.valid() ? static_cast<std::size_t>(selection.extent)
                                                 : (length > 0 ? length - 1 : 0);
  Delta image;
  image.insert(richtext::Embed{"image", src}, {{"style", "width:800px"}});
  document_->replaceText(position, 0, image, TextSelection::collapsed(position + 1));
  // Alignment is a line format, so an empty range at the image's offset is enough to centre its
  // line.
  document_->formatText(position, 0, "align", "center");
}

void RichEditorController::insertBlockEmbed(const richtext::Embed& embed) {
  const TextSelection selection = document_->selection();
  const std::size_t length = document_->length();
  const std::size_t at = selection.valid() ? selection.start() : (length > 0 ? length - 1 : 0);
  const std::string text = document_->plainText();
  // One change, so one undo takes the block and its line end away together.
  Delta block;
  // A block starts on its own line. At 1 in "ab\n" the character before is "a", so a line end goes
  // in first and the caret lands at 3; at 0 or just after a line end only the embed is added.
  if (at != 0 && !(at <= richtext::utf8Length(text) && richtext::utf8Slice(text, at - 1, 1) == "\n")) {
    block.insert("\n");
  }
  block.insert(embed);
  document_->replaceText(at, 0, block, TextSelection::collapsed(at + block.length()));
}

void RichEditorController::insertRawBlock(const std::string& html) {
  const std::string trimmed = trimText(html);
  if (trimmed.empty()) return;
  insertBlockEmbed(richtext::Embed{kRichRawEmbed, trimmed});
}

void RichEditorController::insertHorizontalRule() { insertBlockEmbed(richtext::Embed{kRichHrEmbed, ""}); }

richtext::DocumentController& RichEditorController::targetDocument() {
  // Without a focused cell that has a document, commands act on the main one.
  const std::optional<TableCellFocus>& cell = activeTableCell.value();
  return cell && cell->document ? *cell->document : *document_;
}

void RichEditorController::replaceSelection(const Delta& ops) {
  const TextSelection selection = document_->selection();
  const std::size_t length = document_->length();
  // With no valid selection the range is empty and sits before the final line end, so the content
  // is added at the end of the text.
  std::size_t start = length > 0 ? length - 1 : 0;
  std::size_t end = start;
  if (selection.valid()) {
    start = selection.start();
    end = selection.end();
  }
  document_->replaceText(start, end - start, ops, TextSelection::collapsed(start + ops.length()));
}

std::string RichEditorController::plainText() const {
  // What is read or saved is the whole document, never the head shown first.
  document_->takeWhole();
  // Soft breaks become ordinary newlines, and trimming drops the document's final line end.
  return trimText(replaceAllText(document_->plainText(), "\xE2\x80\xA8", "\n"));
}

bool RichEditorController::isEmpty() const {
  // This call also brings in the whole document, so the loop below sees embeds beyond the head. An
  // embed alone counts as content.
  if (!plainText().empty()) return false;
  for (const auto& op : document_->document().ops()) {
    if (op.isEmbedInsert()) return false;
  }
  return true;
}

std::string RichEditorController::toHtml() const {
  // Every edit takes the whole document first: until then it holds what was stored.
  if (document_->wholePending()) return storedHtml_;
  return opsToHtml(document_->document(), liveTableHtml, altBySrc, imageAttributes, extras);
}

void RichEditorController::loadHtml(const std::optional<std::string>& html) {
  altBySrc = imageAltBySrc(html.value_or(""));
  imageAttributes = imageAttributesBySrc(html.value_or(""));
  extras.clear();
  LoadedHtml loaded = loadImportedHtml(html);
  extras.mergeFrom(loaded.extras, true);
  activeTableCell.set(std::nullopt);
  // A failed picture belonged to the content replaced.
  uploadFailure.set(std::nullopt);
  // Must come before setDocument, because the old tables are found by walking the document still
  // held.
  releaseTables();
  document_->setDocument(std::move(loaded.ops));
}

void RichEditorController::replaceHtml(const std::string& html) {
  // The whole document first: a long one shown by its head would keep its tail, and its arrival
  // would bring back its own pictures' attributes and wrapper.
  document_->takeWhole();
  altBySrc = imageAltBySrc(html);
  imageAttributes = imageAttributesBySrc(html);
  extras.clear();
  LoadedHtml loaded = loadImportedHtml(html);
  extras.mergeFrom(loaded.extras, true);
  activeTableCell.set(std::nullopt);
  // The new content first, then the old removed: one change of the same document, so it is undone as one.
  richtext::Delta change;
  for (const richtext::Op& op : loaded.ops.ops()) change.push(op);
  // Inserts do not advance through the old content, so the removal covers exactly that: with 5 old
  // characters and 3 new ones, the change inserts 3, removes 5 and leaves 3.
  change.remove(document_->length());
  document_->compose(change);
}

std::string RichEditorController::clear() {
  loadHtml(std::string());
  return "";
}

}  // namespace qv::editor
