// The tag sets and node tests the import's passes share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_extras.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::editor::import_dom {

using richtext::DomNode;

bool isBlockTag(const std::string& tag);
bool isContainerTag(const std::string& tag);
bool isRawTag(const std::string& tag);
bool isInlineCodeTag(const std::string& tag);
bool isModelledBlockStyle(const std::string& name);
bool isHeading(const std::string& tag);

// A text node whose text, trimmed, is empty.
bool isBlankNode(const DomNode& node);
std::vector<DomNode*> nonBlankNodes(const DomNode& element);
bool hasClass(const DomNode& element, const std::string& name);
// The text an export matches a kept block by: white space runs as one space, trimmed.
std::string comparableText(const DomNode& element);

// Nodes taken out of the tree stay alive until the import ends, so lists of nodes made before a
// change never point at freed ones.
class Graveyard {
 public:
  void bury(std::unique_ptr<DomNode> node) { buried_.push_back(std::move(node)); }
  // replacement in node's place; node stays alive, out of the tree.
  DomNode* replace(DomNode& node, std::unique_ptr<DomNode> replacement);
  void remove(DomNode& node) { bury(node.detach()); }

 private:
  std::vector<std::unique_ptr<DomNode>> buried_;
};

// The seven passes over the imported tree, in order: white space, pre lines, line breaks, links,
// element styles and fonts, quotes, kept block attributes.
void normaliseImportedDom(DomNode& root, RichHtmlExtras& extras, Graveyard& graveyard);

}  // namespace qv::editor::import_dom
