// The converters between a document's operation list and HTML. Reading maps paragraphs,
// headings, lists, quotes, pre lines, inline formats, links, images and span styles to the
// document's attributes; writing turns lines back into blocks (consecutive list items into one
// list, nested by indent; consecutive code lines into one pre) with the styles its caller chooses.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/richtext/richtext_delta.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::richtext {

struct HtmlToDeltaOptions {
  // A line ends after every element with one of these tags.
  std::set<std::string> blockTags = {"p",  "h1", "h2", "h3",         "h4",  "h5",    "h6",
                                     "ul", "ol", "div", "blockquote", "pre", "table", "hr"};
};

// The document of the nodes under root, ending in "\n".
Delta htmlToDelta(const DomNode& root, const HtmlToDeltaOptions& options = {});

struct DeltaToHtmlOptions {
  std::string paragraphTag = "p";
  // The inline style text of a text or image insert, or of a line's "\n" (its line formats).
  std::function<std::string(const Op& op)> styleOf;
  // The HTML of an embed other than an image or video; "" writes nothing.
  std::function<std::string(const Op& op)> renderEmbed;
  // An embed carrying this attribute is a block of its own, not part of a paragraph.
  std::string blockEmbedAttribute = "renderAsBlock";
};

std::string deltaToHtml(const Delta& delta, const DeltaToHtmlOptions& options);

// Text written as HTML text: & < > " and ' escaped.
std::string escapeHtmlText(const std::string& text);

}  // namespace qv::richtext
