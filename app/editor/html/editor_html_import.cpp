/*
 * Turns stored HTML into a Delta in four stages: the text is parsed under one root div, blocks the
 * document cannot hold are cut out behind numbered placeholders, the remaining tree is normalised,
 * and the converted operations get their blocks back as embeds. A placeholder's number is its
 * block's index in one shared list, so blocks may only be appended between cutting and restoring.
 * Nodes taken out go to the graveyard, which keeps pointers gathered earlier valid. The entry
 * points that take an optional turn a std::exception into plain text or empty extras, while
 * importHtml lets it through.
 */
#include "app/editor/html/editor_html_import.h"

#include <set>

#include "app/editor/html/editor_html_gallery.h"
#include "app/editor/html/editor_html_import_dom.h"
#include "app/editor/html/editor_html_table.h"
#include "platform/html/platform_html_text.h"
#include "platform/richtext/richtext_html_convert.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::Delta;
using richtext::DomNode;
using richtext::Op;
using richtext::Pattern;
using namespace import_dom;

namespace {

// restorePlaceholders repeats these bytes inside its pattern, so the marker has to change in both
// places.
const char* const kPlaceholderOpen = "\xE2\x9F\xA6RE:";  // ⟦RE:
const char* const kPlaceholderClose = "\xE2\x9F\xA7";    // ⟧

std::string placeholder(std::size_t n) { return kPlaceholderOpen + std::to_string(n) + kPlaceholderClose; }

std::string normaliseHtml(const std::optional<std::string>& html) {
  return qv::html::normaliseEmptyParagraphs(html.value_or(""));
}

// Text alignment alone does not make a styled wrapper: a div with text-align:center is opened and
// its children imported, while one that also has color:red counts as styled.
bool isStyledWrapper(const DomNode& element) {
  if (!isContainerTag(element.tag())) return false;
  if (element.hasAttribute("class") || element.hasAttribute("id")) return true;
  for (const auto& [name, value] : element.attributes()) {
    if (name.rfind("data-", 0) == 0) return true;
  }
  for (const auto& [name, value] : parseInlineStyle(element.attributeOr("style"))) {
    if (name != "text-align") return true;
  }
  return false;
}

// The class is enough by itself. Without it the div must be display:flex, and each child element
// must be an image or a link whose one child element is an image.
bool isImageRow(const DomNode& element) {
  if (!element.isElement("div")) return false;
  if (hasClass(element, "show_flex_detail")) return true;
  if (trimText(parseInlineStyle(element.attributeOr("style")).get("display").value_or("")) != "flex") return false;
  const auto children = element.childElements();
  if (children.empty()) return false;
  for (const DomNode* child : children) {
    if (child->tag() == "img") continue;
    const auto inner = child->childElements();
    if (child->tag() == "a" && inner.size() == 1 && inner.front()->tag() == "img") continue;
    return false;
  }
  return true;
}

DomNode* tableInWrap(const DomNode& element) {
  if (!element.isElement("div") || !hasClass(element, "wc-table-wrap")) return nullptr;
  const auto nodes = nonBlankNodes(element);
  if (nodes.size() == 1 && nodes.front()->isElement("table")) return nodes.front();
  return nullptr;
}

std::string wrapperOpeningTag(const DomNode& element) {
  std::string out = "<" + element.tag();
  for (const auto& [name, value] : element.attributes()) {
    std::string escaped;
    for (char c : value) {
      if (c == '&') {
        escaped += "&amp;";
      } else if (c == '"') {
        escaped += "&quot;";
      } else {
        escaped.push_back(c);
      }
    }
    out += " " + name + "=\"" + escaped + "\"";
  }
  return out + ">";
}

// Image rows and wrapped tables are let off before the wrapper test, since their class or style
// would otherwise make them raw and cut would never build a gallery or table from them. A pre
// without attributes or child elements is not raw and is later split into lines.
bool isRawBlockElement(const DomNode& element) {
  if (isRawTag(element.tag())) return true;
  if (element.tag() == "pre") return !element.attributes().empty() || !element.childElements().empty();
  if (element.tag() == "a" && hasClass(element, "wc-video")) return true;
  if (element.tag() == "div" && (isImageRow(element) || tableInWrap(element))) return false;
  return isStyledWrapper(element);
}

bool isEmptyParagraph(const DomNode* node) {
  if (!node || !node->isElement("p")) return false;
  for (const auto& child : node->children()) {
    if (!isBlankNode(*child)) return false;
  }
  return true;
}

class BlockCutter {
 public:
  BlockCutter(std::vector<KeptBlock>& blocks, Graveyard& graveyard) : blocks_(blocks), graveyard_(graveyard) {}

  // Does not descend into what it cuts, so a kept block holds its inner markup whole. keep must
  // run before the placeholder is made, which takes the index of the last block.
  void cut(DomNode& parent, bool isRoot) {
    const auto children = parent.childElements();
    for (DomNode* child : children) {
      // An image row may have removed the empty paragraph after it, which is still in this list.
      if (child->parent() != &parent) continue;
      if (isRawBlockElement(*child)) {
        const auto nodes = nonBlankNodes(parent);
        // A paragraph with nothing but the raw element is kept along with it, so its own
        // attributes survive. The parent has then left the tree, and the loop over its children
        // must end.
        if (!isRoot && parent.tag() == "p" && nodes.size() == 1 && nodes.front() == child) {
          keep("rich-raw", parent.outerHtml());
          graveyard_.replace(parent, placeholderParagraph());
          return;
        }
        keep("rich-raw", child->outerHtml());
        // Inside a list item or an inline element a placeholder paragraph would put a block in the
        // middle of the line, so bare text stands there instead.
        if (!isRoot && !isContainerTag(parent.tag()) && parent.tag() != "blockquote") {
          graveyard_.replace(*child, DomNode::text(placeholder(blocks_.size() - 1)));
        } else {
          graveyard_.replace(*child, placeholderParagraph());
        }
      } else if (DomNode* wrapped = child->tag() == "table" ? child : tableInWrap(*child)) {
        RichTable table = tableFromHtml(*wrapped);
        if (wrapped != child) {
          // The wrapping div is replaced together with its table, so its attributes travel in the
          // table's data.
          AttributeMap wrap;
          for (const auto& [name, value] : child->attributes()) wrap.set(name, value);
          table.wrap = wrap;
        }
        keep("rich-table", table.toJsonText());
        graveyard_.replace(*child, placeholderParagraph());
      } else if (isImageRow(*child)) {
        DomNode* before = child->previousElementSibling();
        DomNode* after = child->nextElementSibling();
        if (isEmptyParagraph(before)) graveyard_.remove(*before);
        if (isEmptyParagraph(after)) graveyard_.remove(*after);
        keep("rich-gallery", galleryFromImageRow(*child).toJsonText());
        graveyard_.replace(*child, placeholderParagraph());
      } else if (child->tag() == "hr") {
        keep("rich-hr", "");
        graveyard_.replace(*child, placeholderParagraph());
      } else {
        cut(*child, false);
      }
    }
  }

 private:
  void keep(std::string type, std::string data) { blocks_.push_back({std::move(type), std::move(data)}); }

  std::unique_ptr<DomNode> placeholderParagraph() const {
    auto paragraph = DomNode::element("p");
    paragraph->append(DomNode::text(placeholder(blocks_.size() - 1)));
    return paragraph;
  }

  std::vector<KeptBlock>& blocks_;
  Graveyard& graveyard_;
};

struct PreparedTree {
  std::unique_ptr<DomNode> fragment;
  DomNode* root = nullptr;
  Graveyard graveyard;
  std::vector<KeptBlock> blocks;
  RichHtmlExtras extras;
};

void prepare(const std::string& html, PreparedTree& tree) {
  // The added div gives loose text and several top-level elements one common root.
  tree.fragment = richtext::parseHtmlFragment("<div>" + html + "</div>");
  const auto elements = tree.fragment->childElements();
  if (elements.empty()) throw std::runtime_error("no root element");
  DomNode& root = *elements.front();
  tree.root = &root;
  const auto nodes = nonBlankNodes(root);
  // One styled element around everything would be cut as a single raw block. If it has a plain
  // block among its children, its opening tag goes to the extras and the children move up: a div
  // of class a around a paragraph leaves just the paragraph under root.
  if (nodes.size() == 1 && nodes.front()->isElement()) {
    DomNode& wrapper = *nodes.front();
    bool hasPlainBlock = false;
    for (const DomNode* child : wrapper.childElements()) {
      if (isBlockTag(child->tag()) && !isRawBlockElement(*child)) hasPlainBlock = true;
    }
    if (isStyledWrapper(wrapper) && !isImageRow(wrapper) && !tableInWrap(wrapper) && hasPlainBlock) {
      tree.extras.wrapper = wrapperOpeningTag(wrapper);
      wrapper.moveChildrenTo(root);
      tree.graveyard.remove(wrapper);
    }
  }
  // Cutting comes first so that raw blocks keep their markup as parsed, before the passes rewrite
  // links, styles and line breaks.
  BlockCutter(tree.blocks, tree.graveyard).cut(root, true);
  normaliseImportedDom(root, tree.extras, tree.graveyard);
}

Delta convert(const PreparedTree& tree) {
  richtext::HtmlToDeltaOptions options;
  options.blockTags = {"p",   "h1",      "h2",      "h3",     "h4",     "h5",     "h6",
                       "ul",  "ol",      "div",     "blockquote", "pre", "table",  "hr",
                       "figure", "section", "article", "header", "footer", "center", "address"};
  return restorePlaceholders(richtext::htmlToDelta(*tree.root, options), tree.blocks);
}

Delta endWithNewline(Delta ops) {
  const auto& list = ops.ops();
  if (list.empty() || !list.back().isTextInsert() || list.back().text.back() != '\n') ops.insert("\n");
  return ops;
}

// Inline code passes through the converter as a font of this name, put there by
// normaliseElementStyles, and becomes the code attribute here.
richtext::Attributes adjusted(const richtext::Attributes& attributes) {
  auto font = attributes.find("font");
  if (font == attributes.end() || font->second != "rich-inline-code") return attributes;
  richtext::Attributes out = attributes;
  out.erase("font");
  out["code"] = true;
  return out;
}

}  // namespace

std::string domToHtml(const DomNode& element) { return element.innerHtml(); }

ImportedHtml importHtml(const std::string& html) {
  PreparedTree tree;
  prepare(html, tree);
  return {std::move(tree.blocks), domToHtml(*tree.root), std::move(tree.extras)};
}

LoadedHtml loadImportedHtml(const std::optional<std::string>& html) {
  const std::string normalised = normaliseHtml(html);
  if (normalised.empty()) return {Delta().insert("\n"), {}};
  try {
    PreparedTree tree;
    prepare(normalised, tree);
    return {endWithNewline(convert(tree)), std::move(tree.extras)};
  } catch (const std::exception&) {
    return {endWithNewline(Delta().insert(qv::html::htmlToPlainText(normalised))), {}};
  }
}

Delta htmlToOps(const std::optional<std::string>& html) { return loadImportedHtml(html).ops; }

RichHtmlExtras htmlExtrasOf(const std::optional<std::string>& html) {
  const std::string normalised = normaliseHtml(html);
  if (normalised.empty()) return {};
  try {
    return importHtml(normalised).extras;
  } catch (const std::exception&) {
    return {};
  }
}

// Text "a⟦RE:0⟧" followed by a line end becomes "a", a line end, block 0 as an embed, and the line
// end that followed. Operations other than inserts are dropped.
Delta restorePlaceholders(const Delta& ops, const std::vector<KeptBlock>& blocks) {
  static const Pattern placeholderPattern("\xE2\x9F\xA6RE:(\\d+)\xE2\x9F\xA7");
  Delta out;
  // Starts true so that a block at the very beginning gets no empty line before it.
  bool endsWithNewline = true;
  auto insertText = [&](const std::string& text, const richtext::Attributes& attributes) {
    if (text.empty()) return;
    out.insert(text, attributes);
    endsWithNewline = text.back() == '\n';
  };
  for (const Op& op : ops.ops()) {
    if (!op.isInsert()) continue;
    if (op.embed) {
      out.push(op);
      endsWithNewline = false;
      continue;
    }
    const richtext::Attributes attributes = adjusted(op.attributes);
    if (op.text.find(kPlaceholderOpen) == std::string::npos) {
      insertText(op.text, attributes);
      continue;
    }
    std::size_t copied = 0;
    for (const auto& match : placeholderPattern.findAll(op.text)) {
      insertText(op.text.substr(copied, match.start - copied), attributes);
      // Taking nine digits at most keeps stoul within range. An index past the list removes the
      // placeholder without inserting an embed, but the line end below is still written.
      const std::size_t n = std::stoul(match.group(1).substr(0, 9));
      if (n < blocks.size()) {
        if (!endsWithNewline) out.insert("\n");
        out.insert(richtext::Embed{blocks[n].type, blocks[n].data});
        endsWithNewline = false;
      }
      copied = match.end;
      // The line end already behind the placeholder is reused with its attributes; otherwise an
      // extra empty line would follow the embed.
      if (copied < op.text.size() && op.text[copied] == '\n') {
        out.insert("\n", attributes);
        ++copied;
      } else {
        out.insert("\n");
      }
      endsWithNewline = true;
    }
    insertText(op.text.substr(copied), attributes);
  }
  // A formatted line end needs no plain empty line after it.
  const auto& list = out.ops();
  // One newline is taken off the plain tail, so two of them after a formatted line end become one.
  if (list.size() >= 2) {
    const Op& last = list.back();
    const Op& before = list[list.size() - 2];
    const bool onlyNewlines = last.isTextInsert() && last.text.find_first_not_of('\n') == std::string::npos;
    if (onlyNewlines && last.attributes.empty() && before.isTextInsert() && before.text.back() == '\n' &&
        !before.attributes.empty()) {
      Delta trimmed;
      for (std::size_t i = 0; i + 1 < list.size(); ++i) trimmed.push(list[i]);
      trimmed.insert(last.text.substr(1));
      return trimmed;
    }
  }
  return out;
}

}  // namespace qv::editor
