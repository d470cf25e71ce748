// The one way HTML reaches a view: parsed with gumbo and cut down to an allow-list of elements
// and attributes. Scripts, style sheets, frames, forms and every event-handler attribute are gone;
// a style attribute keeps only colours, alignment, weight, slant, decoration, size, line height and
// indent (and a picture's size), without addresses, expressions or escapes;
// links keep only http, https, mailto and tel addresses (and "#" anchors inside the document),
// pictures only http and https ones. No GTK here: views draw the cleaned tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/html/platform_html_nesting.h"

namespace qv::html {

struct HtmlNode {
  // Lower-case element name; empty for a text node.
  std::string tag;
  // Only allowed attributes, in document order, values as written (entities decoded).
  std::vector<std::pair<std::string, std::string>> attributes;
  // A text node's text (entities decoded, white space as written).
  std::string text;
  std::vector<HtmlNode> children;

  bool isText() const { return tag.empty(); }
  // The value of an attribute, or "" when it has none.
  const std::string& attribute(const std::string& name) const;
};

// The cleaned content of an HTML fragment or document: a root node named "body". Never fails;
// text that is not HTML comes back as text nodes. Elements nested deeper than kMaxHtmlDepth come
// back as their text, so the walks below, and the views', recurse at most that deep.
HtmlNode parseSafeHtml(const std::string& html);

// The cleaned tree written back as HTML, text and attribute values escaped.
std::string serializeHtml(const HtmlNode& root);

// parseSafeHtml then serializeHtml: the safe form of any HTML.
std::string sanitizeHtml(const std::string& html);

// True for an address a link may open: http, https, mailto or tel (scheme case ignored).
bool isOpenableLink(const std::string& url);

}  // namespace qv::html
