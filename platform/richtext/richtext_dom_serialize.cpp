/*
 * Writes a DomNode tree back as HTML by recursion, appending to one string the caller passes in.
 * Text and attribute values go through one escaping pass with slightly different rules.
 */
#include <string_view>

#include "platform/richtext/richtext_dom.h"

namespace qv::richtext {
namespace {

// Elements whose text the parser reads as written, so it is written back unescaped.
bool isRawTextElement(std::string_view tag) {
  return tag == "script" || tag == "style" || tag == "xmp" || tag == "iframe" || tag == "noembed" ||
         tag == "noframes" || tag == "plaintext" || tag == "noscript";
}

// Unescaped runs are copied whole. For a&b, the loop at index 1 appends a and the entity and sets
// copied to 2; the tail b follows after the loop. A single pass keeps the ampersands of written
// entities from being escaped again.
void escapeInto(std::string_view text, bool attribute, std::string& out) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* escape = nullptr;
    std::size_t width = 1;
    if (c == '&') {
      escape = "&amp;";
    } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      escape = "&nbsp;";
      width = 2;
    } else if (attribute && c == '"') {
      escape = "&quot;";
    } else if (!attribute && c == '<') {
      escape = "&lt;";
    } else if (!attribute && c == '>') {
      escape = "&gt;";
    }
    if (!escape) continue;
    out.append(text.substr(copied, i - copied));
    out += escape;
    i += width - 1;
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

}  // namespace

// The match is exact, so names are expected in lower case, as the parser gives them for HTML
// elements.
bool isVoidElement(std::string_view tag) {
  return tag == "area" || tag == "base" || tag == "br" || tag == "col" || tag == "embed" || tag == "hr" ||
         tag == "img" || tag == "input" || tag == "link" || tag == "meta" || tag == "param" || tag == "source" ||
         tag == "track" || tag == "wbr";
}

void serializeNode(const DomNode& node, std::string& out) {
  switch (node.kind()) {
    case DomNode::Kind::text: {
      const DomNode* parent = node.parent();
      // Decided by the direct parent, so innerHtml of a script is also written raw, while a text
      // node without a parent is escaped.
      if (parent && parent->isElement() && isRawTextElement(parent->tag())) {
        out += node.data();
      } else {
        escapeInto(node.data(), false, out);
      }
      return;
    }
    case DomNode::Kind::comment:
      out += "<!--";
      out += node.data();
      out += "-->";
      return;
    case DomNode::Kind::fragment:
      for (const auto& child : node.children()) serializeNode(*child, out);
      return;
    case DomNode::Kind::element:
      break;
  }
  out += '<';
  out += node.tag();
  for (const auto& [name, value] : node.attributes()) {
    out += ' ';
    out += name;
    out += "=\"";
    escapeInto(value, true, out);
    out += '"';
  }
  out += '>';
  // Void elements get no end tag, and children added to one in the tree are not written.
  if (isVoidElement(node.tag())) return;
  for (const auto& child : node.children()) serializeNode(*child, out);
  out += "</";
  out += node.tag();
  out += '>';
}

}  // namespace qv::richtext
