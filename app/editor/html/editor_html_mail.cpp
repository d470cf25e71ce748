/*
 * Turns tables nested inside table cells into plain divs, so that tables outside any cell are the
 * ones that remain. The nested tables are listed before the tree changes, then each one and its
 * parts are replaced by divs carrying alignment, background, style and class. HTML without a
 * nested table, or that raises a std::exception on the way, comes back exactly as given.
 */
#include "app/editor/html/editor_html_mail.h"

#include <vector>

#include "app/editor/html/editor_html_style.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::editor {

using richtext::DomNode;

namespace {

bool isTablePart(const DomNode& node) {
  const std::string& tag = node.tag();
  return node.isElement() && (tag == "tbody" || tag == "thead" || tag == "tfoot" || tag == "tr" || tag == "td" ||
                              tag == "th" || tag == "caption");
}

// Descends through table parts only, so a further table inside a cell is not gathered and needs
// its own call.
void gatherParts(DomNode& element, std::vector<DomNode*>& parts) {
  for (DomNode* child : element.childElements()) {
    if (!isTablePart(*child)) continue;
    parts.push_back(child);
    gatherParts(*child, parts);
  }
}

void replaceByDiv(DomNode& element, std::vector<std::unique_ptr<DomNode>>& replaced) {
  std::vector<std::string> style;
  if (auto align = element.attributeOr("align"); !align.empty()) style.push_back("text-align:" + align);
  if (auto background = element.attributeOr("bgcolor"); !background.empty()) {
    style.push_back("background-color:" + background);
  }
  // The element's own style goes last and so overrides what align and bgcolor gave: center, red
  // and an own style of color:blue become text-align:center;background-color:red;color:blue.
  if (auto own = trimText(element.attributeOr("style")); !own.empty()) style.push_back(own);
  richtext::DomAttributes attributes;
  if (!style.empty()) {
    std::string joined;
    for (const auto& part : style) joined += (joined.empty() ? "" : ";") + part;
    attributes.emplace_back("style", joined);
  }
  if (auto cssClass = element.attribute("class")) attributes.emplace_back("class", *cssClass);
  auto div = DomNode::element("div", std::move(attributes));
  element.moveChildrenTo(*div);
  DomNode* parent = element.parent();
  const std::size_t index = element.indexInParent();
  parent->insert(index, std::move(div));
  replaced.push_back(element.detach());
}

bool insideCell(const DomNode& node) {
  for (const DomNode* at = node.parent(); at; at = at->parent()) {
    if (at->isElement("td") || at->isElement("th")) return true;
  }
  return false;
}

}  // namespace

void regroupStrayTableParts(DomNode& table) {
  std::vector<DomNode*> parts;
  gatherParts(table, parts);
  // Parts are listed from the outside in, with the table last. Moving children keeps the nodes
  // themselves, so pointers to inner parts stay valid while outer ones are replaced.
  parts.push_back(&table);
  // The replaced elements stay alive until every part has moved.
  std::vector<std::unique_ptr<DomNode>> replaced;
  for (DomNode* part : parts) {
    if (part->parent()) replaceByDiv(*part, replaced);
  }
}

std::string mailHtmlWithTables(const std::string& html) {
  if (html.empty() || lowerText(html).find("<table") == std::string::npos) return html;
  try {
    auto fragment = richtext::parseHtmlFragment(html);
    std::vector<DomNode*> nested;
    for (DomNode* table : fragment->descendantElements("table")) {
      if (insideCell(*table)) nested.push_back(table);
    }
    if (nested.empty()) return html;
    for (DomNode* table : nested) regroupStrayTableParts(*table);
    return fragment->innerHtml();
  } catch (const std::exception&) {
    return html;
  }
}

}  // namespace qv::editor
