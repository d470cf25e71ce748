/*
 * Turns HTML text into a DomNode tree: the input's nesting is bounded, gumbo parses it as a
 * fragment, and the result is copied node by node under a fragment node. The copy owns its
 * strings, so gumbo's tree can be freed before returning.
 */
#include <gumbo.h>

#include <algorithm>
#include <cctype>

#include "platform/html/platform_html_nesting.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::richtext {
namespace {

std::string lower(std::string text) {
  // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of
  // UTF-8 text can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string tagNameOf(const GumboElement& element) {
  if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    // Gives SVG names their mixed case, so foreignobject becomes foreignObject; null means the
    // name has no special spelling.
    if (const char* adjusted = gumbo_normalize_svg_tagname(&original)) return adjusted;
    return lower(std::string(original.data, original.length));
  }
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  // Gumbo has no name for an unknown tag, so it is cut out of the source text. The piece is a
  // copy, as the call narrows it in place.
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return lower(std::string(original.data, original.length));
}

// Declared ahead because it and appendNode call each other, one level of recursion per level of
// nesting.
void appendChildren(const GumboVector& children, DomNode& into);

void appendNode(const GumboNode& node, DomNode& into) {
  switch (node.type) {
    // White space between elements becomes text nodes too, so it survives a round trip.
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      into.append(DomNode::text(node.v.text.text));
      return;
    case GUMBO_NODE_COMMENT:
      into.append(DomNode::comment(node.v.text.text));
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& element = node.v.element;
      DomAttributes attributes;
      attributes.reserve(element.attributes.length);
      for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        attributes.emplace_back(attribute->name, attribute->value);
      }
      DomNode* added = into.append(DomNode::element(tagNameOf(element), std::move(attributes)));
      appendChildren(element.children, *added);
      return;
    }
    default:
      return;
  }
}

void appendChildren(const GumboVector& children, DomNode& into) {
  for (unsigned i = 0; i < children.length; ++i) appendNode(*static_cast<const GumboNode*>(children.data[i]), into);
}

}  // namespace

std::unique_ptr<DomNode> parseHtmlFragment(std::string_view html) {
  auto fragment = DomNode::fragment();
  // Must outlive the copying below: gumbo's original_tag pieces, read by tagNameOf, point into
  // this buffer.
  const std::string bounded = qv::html::boundHtmlNesting(html);
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_DIV;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  GumboOutput* output = gumbo_parse_with_options(&options, bounded.data(), bounded.size());
  if (!output) {
    // The caller's own text, not the bounded form, is kept as a single text node.
    fragment->append(DomNode::text(std::string(html)));
    return fragment;
  }
  // A fragment's nodes are the children of the html element gumbo puts at the root.
  if (output->root->type == GUMBO_NODE_ELEMENT) appendChildren(output->root->v.element.children, *fragment);
  // Only after the copy, since the nodes and their strings belong to output.
  gumbo_destroy_output(&options, output);
  return fragment;
}

}  // namespace qv::richtext
