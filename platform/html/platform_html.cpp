/*
 * Parses HTML with gumbo, copies the allowed part into a tree of HtmlNode and writes such a tree
 * back as text. parseSafeHtml first bounds the nesting of the source, then appendNode and
 * appendChildren walk gumbo's tree by calling each other, passing depth and options down. Elements
 * are judged by the name from tagNameOf, attributes by keepsAttribute, and a style's declarations
 * once more by safeStyle. Nothing is kept between calls but constant sets and strings.
 */
#include "platform/html/platform_html.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/html/platform_html_nesting.h"
#include "platform/html/platform_html_text.h"

namespace qv::html {
namespace {

// Elements kept with their content; any other element is replaced by its children.
const std::set<std::string> kAllowedElements = {
    "a",     "b",     "blockquote", "br",   "code", "del", "div", "em", "h1",    "h2",    "h3",    "h4",
    "h5",    "h6",    "hr",         "i",    "img",  "input", "li", "ol", "p",    "pre",   "s",     "section",
    "span",  "strike", "strong",    "sub",  "sup",  "table", "tbody", "td", "tfoot", "th", "thead", "tr",
    "u",     "ul",    "mark",       "small", "kbd", "dl",  "dt",  "dd"};

// Elements dropped with everything inside them.
const std::set<std::string> kDroppedElements = {"script",   "style",  "iframe", "object", "embed", "template",
                                                 "noscript", "head",   "title",  "textarea", "select", "option",
                                                 "button",   "svg",    "math",   "frame",  "frameset", "applet",
                                                 "audio",    "video",  "canvas", "form",   "link",  "meta", "base"};

// Judges the name alone and expects tag and name in lower case. A name not listed, such as
// "onclick", falls through to false.
bool attributeAllowed(const std::string& tag, const std::string& name) {
  if (name == "class" || name == "id" || name == "title" || name == "style") return true;
  if (tag == "a") return name == "href";
  if (tag == "img") return name == "src" || name == "alt" || name == "width" || name == "height";
  if (tag == "td" || tag == "th") return name == "colspan" || name == "rowspan" || name == "align";
  if (tag == "ol") return name == "start";
  if (tag == "input") return name == "type" || name == "checked" || name == "disabled";
  return false;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The scheme of an address with control characters and spaces removed, as browsers read it.
std::string schemeOf(const std::string& url) {
  // Without this step "java\nscript:x" would show a scheme that matches no known name, while a
  // browser drops the line break and reads "javascript".
  std::string compact;
  for (unsigned char c : url) {
    if (c > 0x20 && c != 0x7F) compact.push_back(static_cast<char>(c));
  }
  const auto colon = compact.find(':');
  if (colon == std::string::npos) return "";
  // A colon after the first "/", "?" or "#" belongs to the path, query or fragment: "a/b:c" has no
  // scheme, "a:b/c" has the scheme "a".
  const auto stop = compact.find_first_of("/?#");
  if (stop != std::string::npos && stop < colon) return "";
  return lower(compact.substr(0, colon));
}

// The properties of a style that only change how text and pictures look: none of them can load
// anything, cover the page or move content out of its place.
bool styleKept(const std::string& tag, const std::string& property) {
  static const std::set<std::string> kept = {"color",      "background-color", "text-align", "font-weight",
                                             "font-style", "text-decoration",  "font-size",  "line-height",
                                             "padding-left"};
  if (kept.count(property)) return true;
  return tag == "img" && (property == "width" || property == "height" || property == "max-width");
}

// A value that could load an address or run script in some engine.
bool styleValueUnsafe(const std::string& value) {
  // A backslash starts a CSS escape, which can spell "url(" in a form the plain search would miss,
  // so a value holding one is refused whole.
  const std::string lowered = lower(value);
  return lowered.find("url(") != std::string::npos || lowered.find("expression") != std::string::npos ||
         lowered.find('\\') != std::string::npos;
}

// The style cut down to the kept properties with safe values; "" when nothing is left.
std::string safeStyle(const std::string& tag, const std::string& style) {
  std::string out;
  // Parsing lower-cases the names, so styleKept can compare them exactly, and merges repeats.
  // "COLOR:red;position:fixed;color:blue" comes out as "color:blue".
  const InlineStyle declarations = parseInlineStyle(style);
  for (const auto& [property, value] : declarations.entries()) {
    if (!styleKept(tag, property) || styleValueUnsafe(value)) continue;
    if (!out.empty()) out += ';';
    out += property + ':' + value;
  }
  return out;
}

// Adds the tests that depend on the value to those on the name. A style passes here whatever it
// holds, since safeStyle trims it afterwards.
bool keepsAttribute(const std::string& tag, const std::string& name, const std::string& value,
                    const SafeHtmlOptions& options) {
  if (!attributeAllowed(tag, name)) return false;
  // An anchor such as "#top" has no scheme, so isOpenableLink refuses it and it needs its own
  // test.
  if (tag == "a" && name == "href") return isOpenableLink(value) || (!value.empty() && value[0] == '#');
  if (tag == "img" && name == "src") {
    return isWebPictureAddress(value) || (options.picturePaths && isPicturePath(value));
  }
  if (tag == "input" && name == "type") return lower(value) == "checkbox";
  return true;
}

// Gumbo gives elements it does not know one shared tag value, so their name is cut out of the
// source text: "<Foo-Bar x=1>" gives "foo-bar". The cut changes the string piece, hence the local
// copy.
std::string tagNameOf(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return lower(std::string(original.data, original.length));
}

void appendChildren(const GumboVector& children, HtmlNode& into, std::size_t depth, const SafeHtmlOptions& options);

// The text under node in document order, without recursion; what is dropped stays dropped.
std::string textUnder(const GumboNode& node) {
  std::string out;
  std::vector<const GumboNode*> pending{&node};
  while (!pending.empty()) {
    const GumboNode* at = pending.back();
    pending.pop_back();
    if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE || at->type == GUMBO_NODE_CDATA) {
      out += at->v.text.text;
      continue;
    }
    if (at->type != GUMBO_NODE_ELEMENT && at->type != GUMBO_NODE_TEMPLATE) continue;
    const GumboElement& element = at->v.element;
    if (kDroppedElements.count(tagNameOf(element)) || element.tag_namespace != GUMBO_NAMESPACE_HTML) continue;
    if (element.tag == GUMBO_TAG_BR) out += "\n";
    // Pushed last to first, because the stack hands back the newest entry first and the text must
    // come out in document order.
    for (unsigned i = element.children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
  }
  return out;
}

// Adds to into what remains of node: nothing, a text node, one element, or the children of an
// element that is itself left out.
void appendNode(const GumboNode& node, HtmlNode& into, std::size_t depth, const SafeHtmlOptions& options) {
  switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: {
      HtmlNode text;
      text.text = node.v.text.text;
      into.children.push_back(std::move(text));
      return;
    }
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& element = node.v.element;
      const std::string tag = tagNameOf(element);
      // Elements of another namespace go with their content, even when their name, such as "a"
      // inside svg, is on the allowed list.
      if (kDroppedElements.count(tag) || element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
      // Bounding the source does not count li, p or td, so the tree can still be deeper: 150
      // nested lists with an item each make 300 levels.
      if (depth >= kMaxHtmlDepth) {
        // Deeper than any view walks: the element's text stands in its place.
        HtmlNode text;
        text.text = textUnder(node);
        if (!text.text.empty()) into.children.push_back(std::move(text));
        return;
      }
      if (!kAllowedElements.count(tag)) {
        // The depth grows although no node is added, because it limits the recursion over gumbo's
        // tree and not just the depth of the result.
        appendChildren(element.children, into, depth + 1, options);
        return;
      }
      HtmlNode kept;
      kept.tag = tag;
      for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string name = lower(attribute->name);
        if (!keepsAttribute(tag, name, attribute->value, options)) continue;
        if (name != "style") {
          kept.attributes.emplace_back(name, attribute->value);
        } else if (std::string style = safeStyle(tag, attribute->value); !style.empty()) {
          kept.attributes.emplace_back(name, std::move(style));
        }
      }
      // Only a checkbox keeps its type attribute, so an input with another type, or with none, has
      // an empty value here and is dropped.
      if (tag == "input" && kept.attribute("type").empty()) return;
      appendChildren(element.children, kept, depth + 1, options);
      // Moved in once its children are complete, which spares a copy of the subtree.
      into.children.push_back(std::move(kept));
      return;
    }
    default:
      return;  // comments and the document node
  }
}

void appendChildren(const GumboVector& children, HtmlNode& into, std::size_t depth, const SafeHtmlOptions& options) {
  for (unsigned i = 0; i < children.length; ++i) {
    appendNode(*static_cast<const GumboNode*>(children.data[i]), into, depth, options);
  }
}

// The parser always puts body right under the root element.
const GumboNode* findBody(const GumboNode& root) {
  if (root.type != GUMBO_NODE_ELEMENT) return nullptr;
  const GumboVector& children = root.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) return child;
  }
  return nullptr;
}

// A double quote would end an attribute value, so it is escaped there; in a text node it stays as
// it is.
void escapeInto(const std::string& text, bool attribute, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default: out.push_back(c);
    }
  }
}

bool isVoid(const std::string& tag) { return tag == "br" || tag == "hr" || tag == "img" || tag == "input"; }

// Names are written unescaped: in a tree from parseSafeHtml they come from the fixed lists above.
// Values and text can hold anything and go through escapeInto.
void serializeInto(const HtmlNode& node, std::string& out) {
  if (node.isText()) {
    escapeInto(node.text, false, out);
    return;
  }
  out += "<" + node.tag;
  for (const auto& [name, value] : node.attributes) {
    out += " " + name + "=\"";
    escapeInto(value, true, out);
    out += "\"";
  }
  out += ">";
  if (isVoid(node.tag)) return;
  for (const HtmlNode& child : node.children) serializeInto(child, out);
  out += "</" + node.tag + ">";
}

}  // namespace

const std::string& HtmlNode::attribute(const std::string& name) const {
  // A static string, so that a miss can also return a reference that outlives the call.
  static const std::string none;
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return none;
}

// A relative address such as "page.html" has an empty scheme and is refused.
bool isOpenableLink(const std::string& url) {
  const std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

bool isWebPictureAddress(const std::string& url) {
  const std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https";
}

bool isPicturePath(const std::string& address) {
  if (address.empty() || !schemeOf(address).empty()) return false;
  // "//" would name a host, and an address starting with "?" or "#" has no path of its own.
  if (address.rfind("//", 0) == 0 || address[0] == '?' || address[0] == '#') return false;
  if (address.front() == ' ' || address.back() == ' ') return false;
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  }
  // The path's segments, before its query or fragment; "%2e" is a dot to the server.
  const std::string path = lower(address.substr(0, address.find_first_of("?#")));
  // Compares whole segments, so "a..b/c.png" passes while "uploads/.." is refused at its second
  // segment. std::min turns a missing slash into the end of the path, and end + 1 moves on even
  // over an empty segment.
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string segment = path.substr(at, end - at);
    if (segment == ".." || segment == ".%2e" || segment == "%2e." || segment == "%2e%2e") return false;
    at = end + 1;
  }
  return true;
}

HtmlNode parseSafeHtml(const std::string& html, const SafeHtmlOptions& options) {
  HtmlNode root;
  root.tag = "body";
  // Must outlive the walk: gumbo's tree points into this buffer, and tagNameOf reads names of
  // unknown elements from it.
  const std::string bounded = boundHtmlNesting(html);
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, bounded.data(), bounded.size());
  if (!output) return root;
  if (const GumboNode* body = findBody(*output->root)) appendChildren(body->v.element.children, root, 1, options);
  // The result holds its own strings by now, so gumbo's tree can go.
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return root;
}

std::string serializeHtml(const HtmlNode& root) {
  std::string out;
  // The root's own tag is not written, so a fragment comes back without a body element around it.
  for (const HtmlNode& child : root.children) serializeInto(child, out);
  return out;
}

// Uses the default options, so pictures given as a path are dropped.
std::string sanitizeHtml(const std::string& html) { return serializeHtml(parseSafeHtml(html)); }

}  // namespace qv::html
