/*
 * Does two separate jobs for a table: it assigns each cell a place on a grid, and it turns a
 * cell's content into pieces of Pango markup and pictures. Both hand out pointers into the parsed
 * tree, which must outlive the results. Placement keeps a set of occupied slots, so spans push
 * later cells aside. The writer carries a byte budget by reference, so a caller passing the same
 * counter for cell after cell limits the whole table.
 */
#include "app/ui_kit/ui_kit_html_table.h"

#include <gdkmm/rgba.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "app/core/core_utf8_cut.h"
#include "platform/html/platform_html_text.h"

namespace qv::ui {
namespace {

using html::HtmlNode;

// Browsers cap spans the same way; a larger one is a typing error, not a layout.
constexpr int kMaxSpan = 100;

int spanOf(const HtmlNode& cell, const char* name) {
  try {
    // stoi throws on text without a leading number and on overflow, which gives a span of 1. "0"
    // is raised to 1 and "500" lowered to 100.
    return std::clamp(std::stoi(cell.attribute(name)), 1, kMaxSpan);
  } catch (...) {
    return 1;
  }
}

// row and taken are shared through the recursion, so numbering and row spans run on from the head
// into the body and foot. The walk does not enter cells, so a table nested in one adds no rows
// here.
void placeRows(const HtmlNode& node, std::vector<PlacedCell>& cells, std::set<std::pair<int, int>>& taken, int& row) {
  for (const HtmlNode& child : node.children) {
    if (child.isText()) continue;
    if (child.tag != "tr") {
      placeRows(child, cells, taken, row);
      continue;
    }
    int column = 0;
    bool any = false;
    for (const HtmlNode& cell : child.children) {
      if (cell.isText() || (cell.tag != "td" && cell.tag != "th")) continue;
      while (taken.count({row, column})) ++column;
      PlacedCell placed{&cell, row, column, spanOf(cell, "rowspan"), spanOf(cell, "colspan"), cell.tag == "th"};
      // Marks every slot the cell covers, including those in rows below. After a first cell with
      // rowspan 2, the next row's first cell finds column 0 taken and lands in column 1.
      for (int r = 0; r < placed.rows; ++r) {
        for (int c = 0; c < placed.columns; ++c) taken.insert({row + r, column + c});
      }
      cells.push_back(placed);
      column += placed.columns;
      any = true;
    }
    // A row without cells uses up no grid row.
    if (any) ++row;
  }
}

// A CSS colour as Pango reads it ("#rrggbb"), or "" when it is none GDK can read.
std::string pangoColour(const std::string& css) {
  Gdk::RGBA colour;
  if (css.empty() || !colour.set(css)) return "";
  char text[8];
  // GDK's channels have 16 bits and Pango's form takes 8: 65535 >> 8 is 255. Any alpha is dropped.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.get_red_u() >> 8, colour.get_green_u() >> 8,
                colour.get_blue_u() >> 8);
  return text;
}

// Builds the markup of one stretch in out_ while open_ lists the formats open at that point. That
// list lets a stretch end in the middle of nested formats and still be well-formed markup: bold
// text around a picture becomes a bold piece, the picture and a second bold piece.
class CellWriter {
 public:
  explicit CellWriter(std::size_t& left) : left_(left) {}

  void children(const HtmlNode& node) {
    for (const HtmlNode& child : node.children) this->node(child);
  }
  std::vector<CellPiece> result() {
    endStretch();
    // Moves the pieces out, so it is called once, after the whole cell has been walked.
    return std::move(pieces_);
  }

 private:
  void node(const HtmlNode& node) {
    if (left_ == 0) return;
    const std::string& tag = node.tag;
    if (tag == "img" && !node.attribute("src").empty()) {
      endStretch(true);
      pieces_.push_back({"", &node});
      // endStretch() closed these formats but left them in open_, so they open again for the text
      // after the picture.
      for (const auto& [open, close] : open_) out_ += open;
    } else if (node.isText() || tag == "img") {
      text(node.isText() ? node.text : node.attribute("alt"));
    } else if (tag == "br") {
      // Right after a picture the next line has begun already.
      if (!started_ && !pieces_.empty() && pieces_.back().picture) return;
      while (!out_.empty() && out_.back() == ' ') out_.pop_back();
      out_ += '\n';
      space_ = false;
      written_ = true;
    } else if (const char* format = inlineFormatOf(tag)) {
      // The text tags call this format "code"; Pango's markup element is "tt".
      const std::string name = std::string_view(format) == "code" ? "tt" : format;
      wrapped("<" + name + ">", "</" + name + ">", node);
    } else if (tag == "a" && !node.attribute("href").empty()) {
      wrapped("<a href=\"" + Glib::Markup::escape_text(node.attribute("href")) + "\">", "</a>", node);
    } else {
      styled(node);
    }
  }

  // The colours and weight the sanitiser kept of the element's style.
  void styled(const HtmlNode& node) {
    const html::InlineStyle style = html::parseInlineStyle(node.attribute("style"));
    std::string attributes;
    if (const std::string colour = pangoColour(style.value("color")); !colour.empty()) {
      attributes += " foreground=\"" + colour + "\"";
    }
    if (const std::string colour = pangoColour(style.value("background-color")); !colour.empty()) {
      attributes += " background=\"" + colour + "\"";
    }
    const std::string weight = style.value("font-weight");
    // Three digits compare as text just as they do as numbers. The length check matters, since
    // "90" would also sort after "600".
    if (weight == "bold" || weight == "bolder" || (weight.size() == 3 && weight >= "600")) attributes += " weight=\"bold\"";
    if (style.value("font-style") == "italic") attributes += " style=\"italic\"";
    if (attributes.empty()) {
      children(node);
    } else {
      wrapped("<span" + attributes + ">", "</span>", node);
    }
  }

  void wrapped(const std::string& open, const std::string& close, const HtmlNode& node) {
    out_ += open;
    // Listed only while the children are written, as a picture among them needs to know what to
    // close.
    open_.emplace_back(open, close);
    children(node);
    open_.pop_back();
    out_ += close;
  }

  // The markup so far as a piece, its open formats closed, when it holds text; spaces at its end
  // are not shown, nor line breaks before a picture, which stands on a line of its own anyway.
  void endStretch(bool beforePicture = false) {
    while (!out_.empty() && (out_.back() == ' ' || (beforePicture && out_.back() == '\n'))) out_.pop_back();
    // Innermost first, as nested markup demands.
    for (auto at = open_.rbegin(); at != open_.rend(); ++at) out_ += at->second;
    // Without text or a line break, out_ holds only format tags and is dropped.
    if (written_) pieces_.push_back({std::move(out_), nullptr});
    out_.clear();
    written_ = started_ = space_ = false;
  }

  void text(const std::string& raw) {
    std::string collapsed;
    for (char c : raw) {
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
        space_ = true;
        continue;
      }
      // space_ outlives the call, so a space ending one text node is written before the next one's
      // first letter. At the start of a stretch it is dropped.
      if (space_ && (started_ || !collapsed.empty())) collapsed.push_back(' ');
      space_ = false;
      collapsed.push_back(c);
    }
    if (collapsed.empty()) return;
    started_ = written_ = true;
    const std::size_t length = core::utf8CutLength(collapsed, left_);
    // A cut uses up the whole budget, even if a few bytes remain before a character that did not
    // fit, so no later text follows the gap.
    left_ = length < collapsed.size() ? 0 : left_ - length;
    // Cut before escaping, so an entity such as "&amp;" is never split and the budget counts text,
    // not markup.
    out_ += Glib::Markup::escape_text(collapsed.substr(0, length));
  }

  std::size_t& left_;
  std::string out_;
  std::vector<std::pair<std::string, std::string>> open_;  // the formats around the text now written
  std::vector<CellPiece> pieces_;
  bool space_ = false;
  bool started_ = false;
  bool written_ = false;  // text or a line break since the last piece
};

}  // namespace

// The view looks up its text tags by these names too, so a new name here needs a tag there.
const char* inlineFormatOf(const std::string& tag) {
  static const std::map<std::string, const char*> formats = {
      {"b", "b"},   {"strong", "b"}, {"i", "i"},   {"em", "i"},       {"u", "u"},      {"mark", "u"},   {"s", "s"},
      {"del", "s"}, {"strike", "s"}, {"code", "code"}, {"kbd", "code"}, {"sup", "sup"}, {"sub", "sub"}};
  const auto found = formats.find(tag);
  return found == formats.end() ? nullptr : found->second;
}

std::vector<PlacedCell> placeTableCells(const HtmlNode& table) {
  std::vector<PlacedCell> cells;
  std::set<std::pair<int, int>> taken;
  int row = 0;
  placeRows(table, cells, taken, row);
  return cells;
}

std::vector<CellPiece> cellPieces(const HtmlNode& cell, std::size_t& textLeft) {
  CellWriter writer(textLeft);
  writer.children(cell);
  return writer.result();
}

}  // namespace qv::ui
