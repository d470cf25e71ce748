// What an HTML import keeps beside the document, so the export can give the HTML back: link and
// image-link attributes, the attributes and unmodelled styles of top-level blocks, font stacks
// and the outer wrapper element.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_style.h"

namespace qv::editor {

struct RichKeptBlock {
  std::string tag;
  // The block's text, white space runs as one space, trimmed.
  std::string text;
  AttributeMap attributes;
  StyleMap styles;
  // "div" for a former div.
  std::optional<std::string> importedTag;
  bool used = false;
};

struct RichHtmlExtras {
  std::map<std::string, std::vector<AttributeMap>> links;
  std::map<std::string, AttributeMap> imageLinks;
  std::vector<RichKeptBlock> blocks;
  std::map<std::string, std::string> fonts;
  std::optional<std::string> wrapper;

  void clear();
  void mergeFrom(const RichHtmlExtras& other, bool wrapper = false);
  std::string toJsonText() const;
};

}  // namespace qv::editor
