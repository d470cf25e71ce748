/*
 * Turns a document's operations into HTML in one pass. write cuts text at its newlines and
 * collects inline HTML in content_ until a newline arrives, because the formats of a line are
 * known only from the newline that ends it. endLine then writes the line as a block of its own, or
 * holds it in group_ while neighbouring lines belong to the same code block or list. flushGroup
 * writes what was held, and has to run before anything else goes to out_, or the blocks would
 * change places.
 */
#include <vector>

#include "platform/richtext/richtext_html_convert.h"

namespace qv::richtext {

std::string escapeHtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Working byte by byte in a single pass keeps the ampersands it adds from being escaped again.
  // UTF-8 bytes of other characters match no case and are copied.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// Gives a string without the quotes that dump would add, so a header of 2 or "2" both read as 2.
std::string textOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return value.dump();
}

// A format that is absent, null or false counts as off; other values, such as 0 or an empty
// string, count as on.
bool has(const Attributes& attributes, const char* name) {
  auto it = attributes.find(name);
  return it != attributes.end() && !it->second.is_null() && it->second != false;
}

struct Line {
  std::string content;
  Op end;  // the "\n" with the line's formats
};

class Writer {
 public:
  explicit Writer(const DeltaToHtmlOptions& options) : options_(options) {}

  // With "ab\ncd", "ab" is closed by its newline, and "cd" stays pending until the end, where it
  // gets a plain line. The result is moved out of out_, so a Writer serves for one call.
  std::string write(const Delta& delta) {
    for (const Op& op : delta.ops()) {
      if (!op.isInsert()) continue;
      if (op.embed) {
        writeEmbed(op);
        continue;
      }
      std::size_t start = 0;
      while (start < op.text.size()) {
        const std::size_t stop = op.text.find('\n', start);
        if (stop == std::string::npos) {
          content_ += inlineHtml(op, op.text.substr(start));
          pendingContent_ = true;
          break;
        }
        if (stop > start) content_ += inlineHtml(op, op.text.substr(start, stop - start));
        // The line end takes the attributes of the operation that holds the newline, which is
        // where line formats live.
        endLine(Op::insertText("\n", op.attributes));
        start = stop + 1;
      }
    }
    if (pendingContent_) endLine(Op::insertText("\n"));
    flushGroup();
    return std::move(out_);
  }

 private:
  std::string styleAttribute(const Op& op) const {
    const std::string style = options_.styleOf ? options_.styleOf(op) : "";
    return style.empty() ? "" : " style=\"" + escapeHtmlText(style) + "\"";
  }

  std::string inlineHtml(const Op& op, const std::string& text) const {
    const Attributes& a = op.attributes;
    std::string open;
    std::string close;
    auto wrap = [&](const std::string& tag, const std::string& attributes = "") {
      open += "<" + tag + attributes + ">";
      // Opening tags are appended and closing tags put in front, so they nest: strong and then em
      // closes em first.
      close = "</" + tag + ">" + close;
    };
    const std::string style = styleAttribute(op);
    bool styled = false;
    // Gives the style to the first tag that asks, the outermost one, and nothing to the rest. A
    // span is added only when no format made a tag to carry it.
    auto withStyle = [&]() {
      if (styled) return std::string();
      styled = true;
      return style;
    };
    if (has(a, "link")) wrap("a", " href=\"" + escapeHtmlText(textOf(a.at("link"))) + "\"" + withStyle());
    if (has(a, "script")) wrap(textOf(a.at("script")) == "sub" ? "sub" : "sup", withStyle());
    if (has(a, "bold")) wrap("strong", withStyle());
    if (has(a, "italic")) wrap("em", withStyle());
    if (has(a, "strike")) wrap("s", withStyle());
    if (has(a, "underline")) wrap("u", withStyle());
    if (has(a, "code")) wrap("code", withStyle());
    if (!styled && !style.empty()) wrap("span", style);
    return open + escapeHtmlText(text) + close;
  }

  void writeEmbed(const Op& op) {
    if (has(op.attributes, options_.blockEmbedAttribute.c_str())) {
      // A block embed stands between blocks: what came before it is a paragraph of its own.
      if (pendingContent_) endLine(Op::insertText("\n"));
      flushGroup();
      if (options_.renderEmbed) out_ += options_.renderEmbed(op);
      return;
    }
    if (op.embed->type == "image") {
      content_ += "<img src=\"" + escapeHtmlText(op.embed->data) + "\"" + styleAttribute(op) + ">";
    } else if (op.embed->type == "video") {
      content_ += "<iframe frameborder=\"0\" allowfullscreen=\"true\" src=\"" + escapeHtmlText(op.embed->data) +
                  "\"></iframe>";
    } else if (options_.renderEmbed) {
      content_ += options_.renderEmbed(op);
    }
    // Set even when nothing was rendered, so the embed still leads to a line at the end of the
    // document.
    pendingContent_ = true;
  }

  // Lines with equal group names are written together, and an empty name means the line stands
  // alone. A line with both formats counts as code.
  static std::string groupOf(const Attributes& line) {
    if (has(line, "code-block")) return "pre";
    if (has(line, "list")) return "list";
    return "";
  }

  void endLine(Op end) {
    Line line{std::move(content_), std::move(end)};
    // A moved-from string has no guaranteed content, so it is cleared before the next line
    // collects into it.
    content_.clear();
    pendingContent_ = false;
    const std::string group = groupOf(line.end.attributes);
    // The old group must be flushed before groupKind_ changes, as flushGroup picks the output form
    // from it and then clears it.
    if (group != groupKind_) flushGroup();
    groupKind_ = group;
    if (group.empty()) {
      writeSingle(line);
    } else {
      group_.push_back(std::move(line));
    }
  }

  void writeSingle(const Line& line) {
    const Attributes& a = line.end.attributes;
    std::string tag = options_.paragraphTag;
    if (has(a, "blockquote")) {
      tag = "blockquote";
    } else if (has(a, "header")) {
      tag = "h" + textOf(a.at("header"));
    }
    // An empty line gets a line break as content, so that the block is not empty.
    out_ += "<" + tag + styleAttribute(line.end) + ">" + (line.content.empty() ? "<br>" : line.content) + "</" +
            tag + ">";
  }

  void flushGroup() {
    if (groupKind_ == "pre" && !group_.empty()) {
      // The whole code block is one element, so only the style of its first line is used.
      out_ += "<pre" + styleAttribute(group_.front().end) + ">";
      for (std::size_t i = 0; i < group_.size(); ++i) {
        if (i > 0) out_ += "\n";
        out_ += group_[i].content;
      }
      out_ += "</pre>";
    } else if (groupKind_ == "list") {
      writeList();
    }
    group_.clear();
    groupKind_.clear();
  }

  // Level n needs n + 1 open lists. For levels 0, 1, 0 the second item opens a list inside the
  // first item, and the third closes that inner item and list, then the first item, before it
  // starts its own.
  void writeList() {
    // Open lists, innermost last; an item stays open while deeper items follow it.
    std::vector<std::string> open;
    for (const Line& item : group_) {
      const Attributes& a = item.end.attributes;
      const std::string kind = textOf(a.at("list"));
      const std::string tag = kind == "ordered" ? "ol" : "ul";
      std::size_t level = 0;
      if (a.count("indent") && a.at("indent").is_number()) level = static_cast<std::size_t>(a.at("indent").get<double>());
      while (open.size() > level + 1) {
        out_ += "</li></" + open.back() + ">";
        open.pop_back();
      }
      if (open.size() == level + 1) {
        out_ += "</li>";
        // The same depth with another kind of list, such as ordered after bullet, closes the
        // current list so that the loop below opens the right one.
        if (open.back() != tag) {
          out_ += "</" + open.back() + ">";
          open.pop_back();
        }
      }
      while (open.size() < level + 1) {
        out_ += "<" + tag + ">";
        open.push_back(tag);
      }
      // The indent is the nesting here, not a margin.
      Op end = item.end;
      end.attributes.erase("indent");
      out_ += "<li" + styleAttribute(end) + ">" + item.content;
    }
    while (!open.empty()) {
      out_ += "</li></" + open.back() + ">";
      open.pop_back();
    }
  }

  // Held by reference, so the options must outlive the Writer.
  const DeltaToHtmlOptions& options_;
  std::string out_;
  std::string content_;
  // Kept apart from content_ being empty, since an embed may add no HTML and still count as
  // content.
  bool pendingContent_ = false;
  std::string groupKind_;
  std::vector<Line> group_;
};

}  // namespace

std::string deltaToHtml(const Delta& delta, const DeltaToHtmlOptions& options) { return Writer(options).write(delta); }

}  // namespace qv::richtext
