/*
 * Walks a DOM tree depth first and writes a Delta of text, embeds and line ends. Inline formats
 * travel down the walk by value, so they reach descendants but not siblings. Line formats travel
 * beside them and are written only on the "\n" that closes a line. Two fields of the reader steer
 * this: whether content is waiting for its line end, and how many lines have been ended so far.
 */
#include <cmath>
#include <cstdlib>

#include "platform/richtext/richtext_html_convert.h"
#include "platform/html/platform_html_text.h"

namespace qv::richtext {
namespace {

std::string trim(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\r\n\f");
  if (start == std::string::npos) return "";
  const auto end = text.find_last_not_of(" \t\r\n\f");
  return text.substr(start, end - start + 1);
}

// The document's size value of a CSS font-size: a px number, or small, large and huge.
std::string sizeOf(const std::string& value) {
  if (value == "0.75em") return "small";
  if (value == "1.5em") return "large";
  if (value == "2.5em") return "huge";
  // "14px" becomes "14"; a bare "px" or another unit such as "1.2em" passes through unchanged.
  if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) return value.substr(0, value.size() - 2);
  return value;
}

// Only sets attributes and never removes one, so a value such as font-weight: normal leaves an
// inherited bold in place. Names not listed here are ignored.
void applyInlineStyle(const std::string& name, const std::string& value, Attributes& attributes) {
  if (name == "color") {
    attributes["color"] = value;
  } else if (name == "background-color" || name == "background") {
    attributes["background"] = value;
  } else if (name == "font-family") {
    attributes["font"] = value;
  } else if (name == "font-size") {
    attributes["size"] = sizeOf(value);
  } else if (name == "font-weight") {
    // atoi gives 0 for a word such as "normal", so of the numeric weights "600" and "700" are bold
    // and "500" is not.
    if (value == "bold" || value == "bolder" || std::atoi(value.c_str()) >= 600) attributes["bold"] = true;
  } else if (name == "font-style") {
    if (value == "italic" || value == "oblique") attributes["italic"] = true;
  } else if (name == "text-decoration" || name == "text-decoration-line") {
    // The value may list several lines at once: "underline line-through" sets both formats.
    if (value.find("underline") != std::string::npos) attributes["underline"] = true;
    if (value.find("line-through") != std::string::npos) attributes["strike"] = true;
  }
}

// A checklist's data-checked value: "checked", "unchecked" or empty for none.
std::string checkedStateOf(const std::string& value) {
  if (value == "true" || value == "checked") return "checked";
  if (value == "false" || value == "unchecked") return "unchecked";
  return "";
}

// An li's list-style-type: a ballot box with or without its check, escaped or not.
std::string checkedStateOfMark(const std::string& value) {
  if (value.find("2611") != std::string::npos || value.find("\xE2\x98\x91") != std::string::npos) return "checked";
  if (value.find("2610") != std::string::npos || value.find("\xE2\x98\x90") != std::string::npos) return "unchecked";
  return "";
}

// Serves a single read, which moves the result out. It keeps a reference to the options, so these
// must outlive it.
class Reader {
 public:
  explicit Reader(const HtmlToDeltaOptions& options) : options_(options) {}

  Delta read(const DomNode& root) {
    // The root's own tag and style are not looked at; the walk starts with its children.
    walkChildren(root, {}, {}, false, 0);
    // Text after the last block has no element to end its line, so it gets a plain line end here.
    if (pendingLine_) endLine({});
    return std::move(out_);
  }

 private:
  // An li ends a line even when the caller's blockTags leave it out.
  bool isBlock(const DomNode& node) const { return node.tag() == "li" || options_.blockTags.count(node.tag()) > 0; }

  void endLine(const Attributes& line) {
    out_.insert("\n", line);
    pendingLine_ = false;
    ++lines_;
  }

  // Splits the text at its newlines. In a pre, "a\nb" gives "a", a line end with the line's
  // formats, then "b", still waiting for its end. Elsewhere it gives "a", a space and "b". A
  // newline closing the text of a pre ends one line and opens no second one.
  void insertText(const std::string& text, const Attributes& inlineAttributes, const Attributes& line, bool pre) {
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t stop = std::min(text.find('\n', start), text.size());
      std::string piece = text.substr(start, stop - start);
      if (!piece.empty()) {
        out_.insert(std::move(piece), inlineAttributes);
        pendingLine_ = true;
      }
      if (stop == text.size()) break;
      if (pre) {
        // Inside a pre the line formats must go on each newline, because every code line is a line
        // of its own.
        endLine(line);
      } else if (stop > start || pendingLine_) {
        // At the start of a line the newline is dropped, so line breaks between blocks in the
        // source do not open a line.
        out_.insert(" ", inlineAttributes);
        pendingLine_ = true;
      }
      start = stop + 1;
    }
  }

  void walkChildren(const DomNode& node, const Attributes& inlineAttributes, const Attributes& line, bool pre,
                    int listDepth) {
    const auto& children = node.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      const DomNode& child = *children[i];
      if (child.isText()) {
        insertText(child.data(), inlineAttributes, line, pre);
      } else if (child.isElement()) {
        // A br ends a line unless it is the last thing of its block.
        if (child.tag() == "br") {
          // In a p holding just a br, the br writes nothing and the empty block writes its one
          // line, so the result is one blank line and not two.
          if (i + 1 < children.size()) endLine(line);
          continue;
        }
        walkElement(child, inlineAttributes, line, pre, listDepth);
      }
    }
  }

  // Embeds return first; then the tag sets its formats, and the style attribute is read last so
  // that it can override them.
  void walkElement(const DomNode& element, Attributes inlineAttributes, const Attributes& outerLine, bool pre,
                   int listDepth) {
    const std::string& tag = element.tag();
    if (tag == "img") {
      // A picture without an address would be a broken box, saved as such.
      if (trim(element.attributeOr("src")).empty() && !element.attribute("data-src")) return;
      // The picture starts from the surrounding formats, so an enclosing link stays on it. Its own
      // style is kept as raw text instead of being parsed into formats.
      Attributes attributes = inlineAttributes;
      if (auto style = element.attribute("style")) attributes["style"] = *style;
      if (auto width = element.attribute("width")) attributes["width"] = *width;
      out_.insert(Embed{"image", element.attributeOr("src")}, attributes);
      pendingLine_ = true;
      return;
    }
    if (tag == "iframe" || tag == "video") {
      out_.insert(Embed{"video", element.attributeOr("src")}, inlineAttributes);
      pendingLine_ = true;
      return;
    }
    if (tag == "strong" || tag == "b") inlineAttributes["bold"] = true;
    if (tag == "em" || tag == "i") inlineAttributes["italic"] = true;
    if (tag == "u" || tag == "ins") inlineAttributes["underline"] = true;
    if (tag == "s" || tag == "strike" || tag == "del") inlineAttributes["strike"] = true;
    if (tag == "sub" || tag == "sup") inlineAttributes["script"] = tag == "sub" ? "sub" : "super";
    if (tag == "code" || tag == "kbd" || tag == "samp" || tag == "tt") inlineAttributes["code"] = true;
    if (tag == "a") {
      if (auto href = element.attribute("href")) inlineAttributes["link"] = *href;
    }
    const bool block = isBlock(element);
    // An inline element keeps the enclosing block's line formats, so a br inside a span still ends
    // the line with them. A block starts empty and takes over only what is copied below.
    Attributes line = block ? Attributes{} : outerLine;
    if (block) {
      // What stood before the block in its parent is a line of its own.
      if (pendingLine_) endLine(outerLine);
      // A p inside an li takes over the list formats and so becomes the list item itself. ul and
      // ol are left out because they build their own formats from the outer line.
      if (tag == "li" || (tag != "ul" && tag != "ol" && outerLine.count("list"))) line = outerLine;
      if (outerLine.count("blockquote")) line["blockquote"] = true;
      // "h2" gives '2' - '0' = 2; "hr" fails the digit test.
      if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') line["header"] = tag[1] - '0';
      if (tag == "blockquote") line["blockquote"] = true;
      if (tag == "pre") {
        line["code-block"] = true;
        pre = true;
      }
    }
    if (tag == "ul" || tag == "ol") {
      // Starting from the outer line keeps a quote around the list, while a nested list overwrites
      // the list and indent values of its parent.
      Attributes list = outerLine;
      const std::string checked = checkedStateOf(element.attributeOr("data-checked"));
      list["list"] = tag == "ol" ? "ordered" : (checked.empty() ? "bullet" : checked);
      // A top-level list has depth 0 and no indent; a list inside one of its items arrives with
      // depth 1 and gets indent 1.
      if (listDepth > 0) list["indent"] = listDepth;
      walkList(element, inlineAttributes, list, listDepth + 1);
      // Loose text directly in the list, after its last item, still becomes a list line.
      if (pendingLine_) endLine(list);
      return;
    }
    const qv::html::InlineStyle style = qv::html::parseInlineStyle(element.attributeOr("style"));
    for (const auto& [name, value] : style.entries()) {
      // For a p with color and text-align, the color goes to the text inside and the alignment to
      // the line end.
      if (block && name == "text-align") {
        line["align"] = value;
      } else if (tag == "li" && name == "list-style-type" && line.count("list")) {
        // The export writes a to-do item's state as its own mark.
        if (const std::string checked = checkedStateOfMark(value); !checked.empty()) line["list"] = checked;
      } else if (block && name == "direction") {
        line["direction"] = value;
      } else if (block && name == "padding-left") {
        const double pixels = std::atof(value.c_str());
        // One indent level per 16 pixels, rounded: 32px gives 2, 40px (2.5) gives 3, and 7px gives
        // 0 and sets nothing.
        const int indent = static_cast<int>(std::lround(pixels / 16.0));
        if (indent > 0) line["indent"] = indent;
      } else {
        applyInlineStyle(name, value, inlineAttributes);
      }
    }
    if (!block) {
      walkChildren(element, inlineAttributes, line, pre, listDepth);
      return;
    }
    // Comparing the count shows whether the children ended any line. In a div around one p, the p
    // ends the line and the div adds none.
    const std::size_t linesBefore = lines_;
    walkChildren(element, inlineAttributes, line, pre, listDepth);
    // An empty block is an empty line; a block of blocks has its lines already.
    if (pendingLine_ || lines_ == linesBefore) endLine(line);
  }

  // Takes the formats of the list's lines and passes them to each child. Whitespace between items
  // is skipped, as it would otherwise count as waiting content and produce blank items.
  void walkList(const DomNode& list, const Attributes& inlineAttributes, const Attributes& line, int listDepth) {
    for (const auto& child : list.children()) {
      if (child->isElement("li")) {
        walkElement(*child, inlineAttributes, line, false, listDepth);
      } else if (child->isElement()) {
        walkElement(*child, inlineAttributes, line, false, listDepth);
      } else if (child->isText() && trim(child->data()).size() > 0) {
        insertText(child->data(), inlineAttributes, line, false);
      }
    }
  }

  const HtmlToDeltaOptions& options_;
  Delta out_;
  // True while out_ has content after its last "\n".
  bool pendingLine_ = false;
  // Line ends written so far; compared before and after a block's children.
  std::size_t lines_ = 0;
};

}  // namespace

Delta htmlToDelta(const DomNode& root, const HtmlToDeltaOptions& options) { return Reader(options).read(root); }

}  // namespace qv::richtext
