// What the controller does to the images of its document once they are in it: finding one by its
// address, removing it, writing the answer of its properties dialog, and inserting a gallery.
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_gallery.h"
#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

using richtext::Delta;
using richtext::TextSelection;

void RichEditorController::insertGallery(const std::vector<std::pair<std::string, std::string>>& images) {
  if (images.empty()) return;
  insertBlockEmbed(richtext::Embed{kRichGalleryEmbed, galleryFromImages(images).toJsonText()});
}

std::optional<std::size_t> RichEditorController::findImageOffset(const std::string& src, std::size_t hint) const {
  std::optional<std::size_t> best;
  std::size_t bestDistance = 0;
  std::size_t offset = 0;
  for (const richtext::Op& op : document_->document().ops()) {
    if (op.isEmbedInsert() && op.embed->type == "image" && op.embed->data == src) {
      const std::size_t distance = offset > hint ? offset - hint : hint - offset;
      if (!best || distance < bestDistance) {
        best = offset;
        bestDistance = distance;
      }
    }
    offset += std::max<std::size_t>(op.length(), 1);
  }
  return best;
}

void RichEditorController::removeImage(const std::string& src, std::size_t hint) {
  const std::optional<std::size_t> offset = findImageOffset(src, hint);
  if (!offset) return;
  document_->replaceText(*offset, 1, Delta(), TextSelection::collapsed(*offset));
}

RichEditorController::KeptImage RichEditorController::keptImage(const std::string& src) const {
  KeptImage kept;
  if (auto it = altBySrc.find(src); it != altBySrc.end()) kept.alt = it->second;
  if (auto it = imageAttributes.find(src); it != imageAttributes.end()) kept.attributes = it->second;
  return kept;
}

void RichEditorController::keepImage(const std::string& src, const KeptImage& kept) {
  if (kept.alt) altBySrc[src] = *kept.alt;
  else altBySrc.erase(src);
  if (kept.attributes) imageAttributes[src] = *kept.attributes;
  else imageAttributes.erase(src);
}

void RichEditorController::applyImageProperties(const std::string& src, const std::string& align,
                                                const std::string& alt, const std::optional<std::string>& height,
                                                std::size_t hint, const std::optional<std::string>& width) {
  const std::optional<std::size_t> offset = findImageOffset(src, hint);
  if (!offset) return;
  // The alt, the kept style, the size and the alignment are one undo step.
  const richtext::DocumentController::HistoryGroup step(*document_);
  const KeptImage before = keptImage(src);
  altBySrc.erase(src);
  if (const std::string kept = trimText(alt); !kept.empty()) altBySrc[src] = kept;
  std::string style;
  if (width) style = "width:" + *width;
  if (height) style += (style.empty() ? "" : ";") + std::string("height:") + *height;
  if (auto it = imageAttributes.find(src); it != imageAttributes.end()) alignKeptImageStyle(it->second, align);
  const KeptImage after = keptImage(src);
  document_->recordBesideChange([this, src, before] { keepImage(src, before); },
                                [this, src, after] { keepImage(src, after); });
  // The size on the image and the alignment on its line end, in one change.
  const std::string text = document_->document().plainText();
  std::size_t lineEnd = 0;
  for (std::size_t byte = 0, at = 0; byte < text.size(); ++at) {
    if (at > *offset && text[byte] == '\n') {
      lineEnd = at;
      break;
    }
    do ++byte; while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80);
  }
  Delta change;
  change.retain(*offset).retain(1, {{"style", style.empty() ? nlohmann::json() : nlohmann::json(style)}});
  if (lineEnd > *offset) {
    change.retain(lineEnd - *offset - 1)
        .retain(1, {{"align", align == "left" ? nlohmann::json() : nlohmann::json(align)}});
  }
  document_->compose(change);
  // The alt and the kept style live beside the document, so a change of them alone is told too.
  notifyListeners();
}

}  // namespace qv::editor
