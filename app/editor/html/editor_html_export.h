// The document back into the HTML screens store: prepared, converted with the stored form's
// settings, then post-processed so what the import set aside comes back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_extras.h"
#include "app/editor/html/editor_html_image.h"
#include "platform/richtext/richtext_delta.h"

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

std::string opsToHtml(const richtext::Delta& ops, const EmbedRenderer& embedRenderer,
                      const std::map<std::string, std::string>& altBySrc,
                      const std::map<std::string, ImageAttributes>& imageAttributes, const RichHtmlExtras& extras);

// The inline style of a text, image or line operation, declarations joined by ";".
std::string exportInlineStyles(const richtext::Op& op);

std::string postProcessExportHtml(const std::string& html, const RichHtmlExtras& extras,
                                  const std::vector<std::string>& rawBlocks,
                                  const std::map<std::string, std::string>& altBySrc,
                                  const std::map<std::string, ImageAttributes>& imageAttributes);
// Kept blocks are marked used as they are applied.
void restoreKeptBlockAttrs(richtext::DomNode& root, std::vector<RichKeptBlock>& blocks);
std::string restoreImageTags(const std::string& html, const std::map<std::string, std::string>& altBySrc,
                             const std::map<std::string, ImageAttributes>& imageAttributes);
std::string rebuildImageTag(const std::string& tag, const std::map<std::string, std::string>& altBySrc,
                            const std::map<std::string, ImageAttributes>& imageAttributes);

}  // namespace qv::editor
