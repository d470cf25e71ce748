// HTML into the document's operation list without losing what the document cannot hold:
// elements it cannot represent are kept whole as raw blocks, tables, image rows and rules become
// custom blocks, and what the converter would drop is collected in RichHtmlExtras.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_extras.h"
#include "platform/richtext/richtext_delta.h"

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

// One kept block: its embed type and data text. In the converter's HTML block n stands as the
// placeholder "⟦RE:n⟧".
struct KeptBlock {
  std::string type;
  std::string data;
};

struct ImportedHtml {
  std::vector<KeptBlock> blocks;
  std::string preparedHtml;
  RichHtmlExtras extras;
};

// Never fails: HTML that cannot be converted gives its plain text.
richtext::Delta htmlToOps(const std::optional<std::string>& html);
// May throw on HTML the parser rejects.
ImportedHtml importHtml(const std::string& html);
RichHtmlExtras htmlExtrasOf(const std::optional<std::string>& html);
richtext::Delta restorePlaceholders(const richtext::Delta& ops, const std::vector<KeptBlock>& blocks);

// htmlToOps and htmlExtrasOf of the same HTML from one reading of it.
struct LoadedHtml {
  richtext::Delta ops;
  RichHtmlExtras extras;
};
LoadedHtml loadImportedHtml(const std::optional<std::string>& html);

// The HTML of an element's child nodes.
std::string domToHtml(const richtext::DomNode& element);

}  // namespace qv::editor
