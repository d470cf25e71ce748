/*
 * Rewrites the imported tree in place so that the converter meets simple, flat blocks, and records
 * in the extras much of what the rewriting takes away. The passes share the tree and one
 * graveyard, and their order matters: text is trimmed around br elements while these still stand,
 * and link anchors hand their ids to top-level blocks before the attributes of those blocks are
 * recorded. Several passes walk lists of nodes gathered beforehand and skip entries that have lost
 * their parent. The tag sets and node tests at the end also serve the block cutting that runs
 * first.
 */
#include <cmath>
#include <set>

#include "app/editor/html/editor_html_import_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor::import_dom {

using richtext::Pattern;

namespace {

// UTF-8 for U+2028, which stands for a line break inside a block.
const char* const kLineSeparator = "\xE2\x80\xA8";
const char* const kNoBreakSpace = "\xC2\xA0";
const char* const kZeroWidthSpace = "\xE2\x80\x8B";

bool isInSet(const std::string& tag, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (tag == name) return true;
  }
  return false;
}

// The no-break space is not counted, so text made of it alone survives trimming and is not blank.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isBlockOrItem(const DomNode* node) {
  return node && node->isElement() && (isBlockTag(node->tag()) || node->tag() == "li");
}

// Pass 1.
void collapseTextWhitespace(DomNode& element, const DomNode& root, Graveyard& graveyard) {
  static const Pattern aroundBreaks("[ \\t]*[\\r\\n]+[ \\t]*");
  const auto children = std::vector<DomNode*>([&] {
    std::vector<DomNode*> list;
    for (const auto& child : element.children()) list.push_back(child.get());
    return list;
  }());
  for (DomNode* child : children) {
    if (child->isElement()) {
      // Line breaks in a pre carry meaning and are left for pass 2 to split on.
      if (child->tag() != "pre") collapseTextWhitespace(*child, root, graveyard);
    } else if (child->isText()) {
      if (child->data().find_first_of("\r\n") != std::string::npos) {
        // A line break and the blanks around it become one space, so "a", a newline and two spaces
        // before "b" give "a b". Runs of spaces without a line break stay as they are.
        child->setData(aroundBreaks.replaceLiteral(child->data(), " "));
      }
    } else {
      graveyard.remove(*child);
    }
  }
  const bool blockParent = &element == &root || isBlockOrItem(&element);
  // The index moves on only when the node stays, since a removal brings the next one to the same
  // index. Neighbours are looked up afresh each round and so reflect earlier removals.
  for (std::size_t i = 0; i < element.childCount();) {
    DomNode* node = element.child(i);
    if (!node->isText()) {
      ++i;
      continue;
    }
    const DomNode* before = node->previousSibling();
    const DomNode* after = node->nextSibling();
    const bool first = before == nullptr;
    const bool last = after == nullptr;
    std::string text = node->data();
    if (isBlankNode(*node)) {
      // Blank text at a block's edge or beside a block is only source layout. Between two inline
      // elements it separates words and is kept.
      if (((first || last) && blockParent) || isBlockOrItem(before) || isBlockOrItem(after)) {
        graveyard.remove(*node);
        continue;
      }
    }
    // Text next to a br is trimmed like text at a block's edge: in a paragraph, " a ", br, " b "
    // leaves "a", br, "b". At the edge of an inline element the space stays, because it may part
    // two words.
    const bool trimLeading = isBlockOrItem(before) || (before && before->isElement("br")) || (first && isBlockOrItem(&element));
    const bool trimTrailing = isBlockOrItem(after) || (after && after->isElement("br")) || (last && isBlockOrItem(&element));
    if (trimLeading) {
      std::size_t start = 0;
      while (start < text.size() && isAsciiSpace(text[start])) ++start;
      text.erase(0, start);
    }
    if (trimTrailing) {
      while (!text.empty() && isAsciiSpace(text.back())) text.pop_back();
    }
    if (text.empty()) {
      graveyard.remove(*node);
      continue;
    }
    node->setData(std::move(text));
    ++i;
  }
}

// Pass 2.
void splitPreformattedLines(DomNode& root, Graveyard& graveyard) {
  for (DomNode* pre : root.descendantElements("pre")) {
    DomNode* parent = pre->parent();
    if (!parent || !parent->isElement()) continue;
    std::string text;
    for (char c : pre->textContent()) {
      if (c != '\r') text.push_back(c);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
      const std::size_t stop = text.find('\n', start);
      lines.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
      if (stop == std::string::npos) break;
      start = stop + 1;
    }
    // Text that ends in a newline yields one last empty string, dropped here: "a", newline, "b",
    // newline gives two lines. An empty pre still gives one line.
    if (lines.size() >= 2 && lines.back().empty()) lines.pop_back();
    std::size_t index = pre->indexInParent();
    for (const std::string& line : lines) {
      std::string written;
      for (char c : line) {
        if (c == ' ') {
          // No-break spaces keep indentation from being treated as ordinary white space, and a tab
          // counts as four of them.
          written += kNoBreakSpace;
        } else if (c == '\t') {
          for (int i = 0; i < 4; ++i) written += kNoBreakSpace;
        } else {
          written.push_back(c);
        }
      }
      auto linePre = richtext::DomNode::element("pre");
      // The zero-width space gives an empty line some text, so its pre is not left without
      // content.
      linePre->append(richtext::DomNode::text(written.empty() ? kZeroWidthSpace : written));
      parent->insert(index++, std::move(linePre));
    }
    graveyard.remove(*pre);
  }
}

// Looks for anything non-blank after the node within the same block, climbing through inline
// parents. For a br at the end of a bold element with "c" behind it, the search leaves that
// element and finds "c".
bool contentFollows(const DomNode& start, const DomNode& root) {
  const DomNode* current = &start;
  while (true) {
    const DomNode* parent = current->parent();
    if (!parent) return false;
    for (const DomNode* next = current->nextSibling(); next; next = next->nextSibling()) {
      if (!isBlankNode(*next)) return true;
    }
    if (parent == &root || isBlockOrItem(parent)) return false;
    current = parent;
  }
}

// Pass 3.
void convertLineBreaks(DomNode& root, Graveyard& graveyard) {
  for (DomNode* br : root.descendantElements("br")) {
    DomNode* block = br->parent();
    if (!block || !block->isElement()) continue;
    const auto nodes = nonBlankNodes(*block);
    const bool alone = nodes.size() == 1 && nodes.front() == br;
    // A br that is the only content of a block or list item stays as it is, so the empty line does
    // not turn into separator text.
    if (alone && isBlockOrItem(block)) continue;
    // A br with nothing after it in its block is dropped, so "a", br, br becomes "a" and one
    // separator. A br alone in an inline element is converted even at the end of the block.
    if (contentFollows(*br, root) || alone) {
      graveyard.replace(*br, richtext::DomNode::text(kLineSeparator));
    } else {
      graveyard.remove(*br);
    }
  }
}

// Pass 4.
void collectLinks(DomNode& root, RichHtmlExtras& extras, Graveyard& graveyard) {
  for (DomNode* link : root.descendantElements("a")) {
    DomNode* parent = link->parent();
    if (!parent || !parent->isElement()) continue;
    const std::string href = link->attributeOr("href");
    if (!href.empty()) {
      const auto nodes = nonBlankNodes(*link);
      // A link around just an image is taken away and recorded under the image's src. If two such
      // links hold images with the same src, the later record replaces the earlier one.
      if (nodes.size() == 1 && nodes.front()->isElement("img") && !nodes.front()->attributeOr("src").empty()) {
        AttributeMap attributes;
        attributes.set("href", href);
        for (const auto& [name, value] : link->attributes()) {
          if (name != "href") attributes.set(name, value);
        }
        extras.imageLinks[nodes.front()->attributeOr("src")] = attributes;
        auto image = nodes.front()->detach();
        graveyard.replace(*link, std::move(image));
      } else {
        AttributeMap attributes;
        for (const auto& [name, value] : link->attributes()) {
          if (name != "href") attributes.set(name, value);
        }
        // One entry is added for each link that stays, even without further attributes, so entries
        // and links of the same href are equal in number.
        extras.links[href].push_back(attributes);
      }
      continue;
    }
    // Without an href the link serves only as an anchor. Its id, or its name if it has no id
    // attribute, moves to the top-level block around it unless that block already has an id, so
    // the first of two anchors in a block wins.
    const std::string anchor = link->hasAttribute("id") ? link->attributeOr("id") : link->attributeOr("name");
    if (!anchor.empty()) {
      DomNode* top = link;
      while (top->parent() && top->parent() != &root) top = top->parent();
      if (top != link && top->parent() == &root && !top->hasAttribute("id")) top->setAttribute("id", anchor);
    }
    std::size_t index = link->indexInParent();
    while (link->childCount() > 0) parent->insert(index++, link->child(0)->detach());
    graveyard.remove(*link);
  }
}

// Pass 5.
void normaliseElementStyles(DomNode& root, RichHtmlExtras& extras, Graveyard& graveyard) {
  static const Pattern plainNumber("^\\d+(\\.\\d+)?$");
  for (DomNode* element : root.descendants()) {
    if (!element->isElement() || !element->parent()) continue;
    if (element->tag() == "img") {
      StyleMap style = parseInlineStyle(element->attributeOr("style"));
      for (const char* name : {"width", "height"}) {
        const std::string value = trimText(element->attributeOr(name));
        if (value.empty() || style.has(name)) continue;
        // A bare number is taken as pixels: width 300 becomes 300px, while 50% is copied as it is.
        // A size already in the style wins.
        style.set(name, plainNumber.matches(value) ? value + "px" : value);
      }
      if (!style.empty()) element->setAttribute("style", styleMapToText(style));
      continue;
    }
    if (isInlineCodeTag(element->tag())) {
      // The made-up font name carries inline code through the converter, and adjusted turns it
      // into the code attribute afterwards.
      auto span = richtext::DomNode::element("span", {{"style", "font-family:rich-inline-code"}});
      element->moveChildrenTo(*span);
      graveyard.replace(*element, std::move(span));
      continue;
    }
    const std::string styleText = element->attributeOr("style");
    if (styleText.find("font-family") == std::string::npos) continue;
    StyleMap style = parseInlineStyle(styleText);
    // Only the first family stays on the element, without quotes, and the full list is stored
    // under its lower-case name: "Open Sans", Arial leaves Open Sans and is filed under open sans.
    const std::string whole = style.get("font-family").value_or("");
    std::string family = trimText(whole.substr(0, whole.find(',')));
    if (!family.empty() && (family.front() == '"' || family.front() == '\'')) family.erase(0, 1);
    if (!family.empty() && (family.back() == '"' || family.back() == '\'')) family.pop_back();
    family = trimText(family);
    if (family.empty() || family == whole) continue;
    extras.fonts[lowerText(family)] = whole;
    style.set("font-family", family);
    element->setAttribute("style", styleMapToText(style));
  }
}

// Pass 6.
void splitQuotes(DomNode& root, Graveyard& graveyard) {
  for (DomNode* quote : root.descendantElements("blockquote")) {
    DomNode* parent = quote->parent();
    if (!parent || !parent->isElement()) continue;
    const auto nodes = nonBlankNodes(*quote);
    if (nodes.empty()) continue;
    bool onlyBlocks = true;
    // A quote that also holds loose text or other elements is left whole. Otherwise each child
    // becomes its own quote, so two paragraphs in one quote give two quotes.
    for (const DomNode* node : nodes) onlyBlocks = onlyBlocks && (node->isElement("p") || node->isElement("div"));
    if (!onlyBlocks) continue;
    std::size_t index = quote->indexInParent();
    for (DomNode* child : nodes) {
      richtext::DomAttributes attributes;
      if (auto style = child->attribute("style")) attributes.emplace_back("style", *style);
      auto replacement = richtext::DomNode::element("blockquote", std::move(attributes));
      child->moveChildrenTo(*replacement);
      parent->insert(index++, std::move(replacement));
    }
    graveyard.remove(*quote);
  }
}

// Pass 7.
void keepBlockAttributes(DomNode& root, RichHtmlExtras& extras, Graveyard& graveyard) {
  static const Pattern marginPixels("^(\\d+(?:\\.\\d+)?)px$");
  for (DomNode* top : root.childElements()) {
    DomNode* block = top;
    bool wasDiv = false;
    if (block->tag() == "div") {
      bool holdsBlocks = false;
      for (const DomNode* child : block->childElements()) holdsBlocks = holdsBlocks || isBlockOrItem(child);
      // A div around blocks is passed over; one with only inline content becomes a paragraph
      // below.
      if (holdsBlocks) continue;
      auto paragraph = richtext::DomNode::element("p", block->attributes());
      block->moveChildrenTo(*paragraph);
      block = graveyard.replace(*block, std::move(paragraph));
      wasDiv = true;
    }
    const std::string& tag = block->tag();
    StyleMap setAside;
    if (tag == "p" || isHeading(tag)) {
      StyleMap style = parseInlineStyle(block->attributeOr("style"));
      richtext::RegexMatch match;
      if (auto margin = style.get("margin-left"); margin && marginPixels.find(*margin, match)) {
        // Indents are counted in steps of 40px and written as 16px each, five steps at most: 80px
        // gives 2 steps and 32px, 50px rounds to 1 and 16px, 300px is capped at 80px. Below 20px
        // the step is 0, and the margin is set aside unchanged.
        const double steps = std::round(std::stod(match.group(1)) / 40.0);
        const int t = static_cast<int>(std::min(5.0, std::max(0.0, steps)));
        if (t > 0) {
          style.erase("margin-left");
          style.set("padding-left", std::to_string(16 * t) + "px");
        }
      }
      StyleMap modelled;
      for (const auto& [name, value] : style) {
        if (isModelledBlockStyle(name)) {
          modelled.set(name, value);
        } else {
          setAside.set(name, value);
        }
      }
      if (modelled.empty()) {
        block->removeAttribute("style");
      } else {
        block->setAttribute("style", styleMapToText(modelled));
      }
    } else if (tag == "ul" || tag == "ol") {
      setAside = parseInlineStyle(block->attributeOr("style"));
    } else {
      continue;
    }
    RichKeptBlock kept;
    kept.tag = tag;
    kept.text = comparableText(*block);
    for (const auto& [name, value] : block->attributes()) {
      if (name != "style" && name != "dir") kept.attributes.set(name, value);
    }
    kept.styles = setAside;
    if (wasDiv) kept.importedTag = "div";
    // A paragraph that was a div is recorded even with no attributes, or its original tag would be
    // lost.
    if (!kept.attributes.empty() || !kept.styles.empty() || wasDiv) extras.blocks.push_back(std::move(kept));
  }
}

}  // namespace

bool isBlockTag(const std::string& tag) {
  return isInSet(tag, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "div", "blockquote", "pre", "table", "hr",
                       "figure", "section", "article", "header", "footer", "center", "address"});
}
bool isContainerTag(const std::string& tag) {
  return isInSet(tag, {"div", "section", "article", "aside", "nav", "header", "footer", "main"});
}
bool isRawTag(const std::string& tag) {
  return isInSet(tag, {"figure", "iframe", "video", "audio", "embed", "object", "details", "script", "style",
                       "noscript", "svg", "canvas", "form", "dl", "picture", "map", "math"});
}
bool isInlineCodeTag(const std::string& tag) { return isInSet(tag, {"code", "kbd", "samp", "tt"}); }
bool isModelledBlockStyle(const std::string& name) {
  return isInSet(name, {"text-align", "color", "background-color", "font-size", "font-family", "font-style",
                        "font-weight", "text-decoration", "padding-left", "padding-right", "direction"});
}
bool isHeading(const std::string& tag) { return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6'; }

std::string comparableText(const DomNode& element) {
  // Runs of white space, no-break spaces and line separators as one space, trimmed.
  const std::string text = element.textContent();
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t width = 0;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      width = 1;
    } else if (text.compare(i, 2, kNoBreakSpace) == 0) {
      width = 2;
    } else if (text.compare(i, 3, kLineSeparator) == 0) {
      width = 3;
    }
    if (width > 0) {
      // The space is only noted here and written once more text comes, which drops it at the end.
      // Before the first text it is not noted at all, which drops it at the start.
      pendingSpace = !out.empty();
      i += width;
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.push_back(text[i++]);
  }
  return out;
}

bool isBlankNode(const DomNode& node) {
  if (!node.isText()) return false;
  for (char c : node.data()) {
    if (!isAsciiSpace(c) && c != '\v') return false;
  }
  return true;
}

std::vector<DomNode*> nonBlankNodes(const DomNode& element) {
  std::vector<DomNode*> out;
  for (const auto& child : element.children()) {
    if (!isBlankNode(*child)) out.push_back(child.get());
  }
  return out;
}

bool hasClass(const DomNode& element, const std::string& name) {
  for (const auto& value : element.classList()) {
    if (value == name) return true;
  }
  return false;
}

// The node must have a parent. The replacement goes in at the node's index, pushing the node one
// place on, and only then is the node detached.
DomNode* Graveyard::replace(DomNode& node, std::unique_ptr<DomNode> replacement) {
  DomNode* parent = node.parent();
  const std::size_t index = node.indexInParent();
  DomNode* added = parent->insert(index, std::move(replacement));
  bury(node.detach());
  return added;
}

void normaliseImportedDom(DomNode& root, RichHtmlExtras& extras, Graveyard& graveyard) {
  collapseTextWhitespace(root, root, graveyard);
  splitPreformattedLines(root, graveyard);
  convertLineBreaks(root, graveyard);
  collectLinks(root, extras, graveyard);
  normaliseElementStyles(root, extras, graveyard);
  splitQuotes(root, graveyard);
  keepBlockAttributes(root, extras, graveyard);
}

}  // namespace qv::editor::import_dom
