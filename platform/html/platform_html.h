// The one way HTML reaches a view: parsed with gumbo and cut down to an allow-list of elements
// and attributes. Scripts, style sheets, frames, forms and every event-handler attribute are gone;
// a style attribute keeps only colours, alignment, weight, slant, decoration, size, line height and
// indent (and a picture's size), without addresses, expressions or escapes;
// links keep only http, https, mailto and tel addresses (and "#" anchors inside the document),
// pictures only http and https ones, and paths when the view fetches those from its own server.
// No GTK here: views draw the cleaned tree.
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

struct SafeHtmlOptions {
  // Also keeps pictures whose address is a path (isPicturePath), for a view that fetches them
  // from its own server; every other scheme stays dropped.
  bool picturePaths = false;
};

// The cleaned content of an HTML fragment or document: a root node named "body". Never fails;
// text that is not HTML comes back as text nodes. Elements nested deeper than kMaxHtmlDepth come
// back as their text, so the walks below, and the views', recurse at most that deep.
HtmlNode parseSafeHtml(const std::string& html, const SafeHtmlOptions& options = {});

// The cleaned tree written back as HTML, text and attribute values escaped.
std::string serializeHtml(const HtmlNode& root);

// parseSafeHtml then serializeHtml: the safe form of any HTML.
std::string sanitizeHtml(const std::string& html);

// True for an address a link may open: http, https, mailto or tel (scheme case ignored).
bool isOpenableLink(const std::string& url);

// True for a picture on the web: http or https (scheme case ignored).
bool isWebPictureAddress(const std::string& url);
// True for a picture address that is a path on the server of whoever shows it, with neither
// scheme nor host: "/uploads/a.png" or "uploads/a.png". Not "//host/a.png", not one holding a
// backslash, a control character or a space at either end (browsers read those as other
// addresses), nor one that climbs out of the server's base with a ".." segment.
bool isPicturePath(const std::string& address);

}  // namespace qv::html
