#include "app/ui_kit/ui_kit_html_view.h"

#include <gtkmm/box.h>
#include <glibmm/main.h>
#include <gtkmm/grid.h>
#include <gtkmm/textchildanchor.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/core/core_desktop_open.h"
#include "app/core/core_utf8_cut.h"
#include "app/ui_kit/ui_kit_html_inline_style.h"
#include "app/ui_kit/ui_kit_html_picture.h"
#include "app/ui_kit/ui_kit_html_table.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_measured_labels.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/html/platform_html.h"
#include "platform/html/platform_html_text.h"

namespace qv::ui {
namespace {

using html::HtmlNode;

constexpr int kCellChars = 24;  // a cell wraps past this many characters
// The text view lays out a paragraph whole, and one of hundreds of thousands of letters would hold
// the window for all of it: longer runs are broken into lines of about this many bytes, which it
// lays out one at a time, those on screen first.
constexpr std::size_t kPieceBytes = 4096;
// How far back from a piece's end a space is looked for to break after.
constexpr std::size_t kPieceSpaceSearch = 512;
// The tag of those breaks, which shownText() leaves out.
constexpr const char* kPieceBreakTag = "piece-break";
// Pango shapes the rest of a word anew at each line it wraps, and again at each letter it tries to
// end the line on, so a long word without spaces costs the square of its length. A word longer
// than kLongWordChars letters is cut, past those, into stretches of about kShapingPieceChars, every
// other one carrying a tag that changes nothing drawn (letter spacing 0), which makes Pango shape
// each apart. Short stretches make each retry cheap; shorter words are left whole.
constexpr std::size_t kLongWordChars = 64;
constexpr std::size_t kShapingPieceChars = 16;
constexpr const char* kShapingPieceTag = "shaping-piece";
constexpr const char* kRelayoutTag = "picture-relayout";
// A quote's bar and the gap between it and the text.
constexpr int kQuoteBarWidth = 3;
constexpr int kQuoteIndent = kQuoteBarWidth + 12;

// Elements whose style applies to whole lines.
bool isBlockTag(const std::string& tag) {
  static const char* const blocks[] = {"p",  "div", "li", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote",
                                       "section", "dt", "dd", "ul", "ol"};
  return std::find(std::begin(blocks), std::end(blocks), tag) != std::end(blocks);
}

bool isAsciiAlphanumeric(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A table's cells, each framed by a one-pixel line that it shares with its neighbours: the grid
// leaves a pixel between cells, where the lines are drawn; the outer frame lies on the cells'
// outermost pixels, inside their padding.
class CellGrid : public Gtk::Grid {
 public:
  explicit CellGrid(AppColor border) : border_(border) {
    set_column_spacing(1);
    set_row_spacing(1);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const bool handled = Gtk::Grid::on_draw(cr);
    const Gtk::Allocation own = get_allocation();
    setSource(cr, border_);
    cr->set_line_width(1);
    for (Gtk::Widget* cell : get_children()) {
      const Gtk::Allocation at = cell->get_allocation();
      const int x = at.get_x() - own.get_x() - cell->get_margin_start();
      const int y = at.get_y() - own.get_y() - cell->get_margin_top();
      const int width = at.get_width() + cell->get_margin_start() + cell->get_margin_end();
      const int height = at.get_height() + cell->get_margin_top() + cell->get_margin_bottom();
      const double left = std::max(x - 0.5, 0.5), top = std::max(y - 0.5, 0.5);
      const double right = std::min(x + width + 0.5, own.get_width() - 0.5);
      const double bottom = std::min(y + height + 0.5, own.get_height() - 0.5);
      cr->rectangle(left, top, right - left, bottom - top);
    }
    cr->stroke();
    return handled;
  }

 private:
  AppColor border_;
};

// Walks the cleaned tree and inserts its text with tags at the end of the buffer. The walk recurses
// once per level; the sanitiser's tree is never deeper than html::kMaxHtmlDepth.
class Renderer {
 public:
  Renderer(Gtk::TextView& view, const RichEditorTheme& style,
           std::map<Glib::RefPtr<Gtk::TextTag>, std::string>& links, const LinkHandler& onLink,
           std::vector<HtmlPicture*>& pictures, std::size_t textLimit)
      : view_(view),
        buffer_(view.get_buffer()),
        style_(style),
        links_(links),
        onLink_(onLink),
        pictures_(pictures),
        left_(textLimit ? textLimit : SIZE_MAX) {
    const auto tagStyles = htmlViewTagStyles(style);
    // The font size (in points) the tag styles give a tag, or fallback pixels when they give none.
    const auto pointsOf = [&](const char* tag, double fallback) {
      const auto found = tagStyles.find(tag);
      const double pixels = found == tagStyles.end()
                                ? fallback
                                : cssLengthPixels(found->second.value("font-size"), style.baseSize).value_or(fallback);
      return pixels * 0.75;
    };
    const auto marginTopOf = [&](const char* tag, int fallback) {
      const auto found = tagStyles.find(tag);
      if (found == tagStyles.end()) return fallback;
      const std::string margin = found->second.value("margin");
      return static_cast<int>(cssLengthPixels(margin.substr(0, margin.find(' ')), style.baseSize).value_or(fallback));
    };
    // The space under a block: the bottom length of its margin ("0 0 6px 0", "4px 0").
    const auto marginBottomOf = [&](const char* tag, int fallback) {
      const auto found = tagStyles.find(tag);
      if (found == tagStyles.end()) return fallback;
      std::vector<std::string> parts;
      const std::string margin = found->second.value("margin");
      for (std::size_t at = 0; at < margin.size();) {
        const std::size_t end = std::min(margin.find(' ', at), margin.size());
        if (end > at) parts.push_back(margin.substr(at, end - at));
        at = end + 1;
      }
      if (parts.empty()) return fallback;
      const std::string& bottom = parts.size() >= 3 ? parts[2] : parts[0];
      return static_cast<int>(cssLengthPixels(bottom, style.baseSize).value_or(fallback));
    };
    paragraphSpace_ = marginBottomOf("p", 6);
    for (const char* tag : {"h1", "h2", "h3", "blockquote", "table"}) spaceUnder_[tag] = marginBottomOf(tag, paragraphSpace_);
    // "4px 8px": the vertical, then the horizontal length.
    const auto lengths = [&](const char* tag, const char* property) {
      std::vector<int> out;
      const auto found = tagStyles.find(tag);
      const std::string value = found == tagStyles.end() ? std::string() : found->second.value(property);
      for (std::size_t at = 0; at < value.size();) {
        const std::size_t end = std::min(value.find(' ', at), value.size());
        out.push_back(static_cast<int>(cssLengthPixels(value.substr(at, end - at), style.baseSize).value_or(0)));
        at = end + 1;
      }
      out.resize(2, out.empty() ? 0 : out.front());
      return out;
    };
    const std::vector<int> cellPadding = lengths("td", "padding");
    cellMargins_ = {cellPadding[1], cellPadding[0], lengths("table", "margin")[0]};
    auto table = buffer_->get_tag_table();
    auto make = [&](const char* name) {
      auto tag = Gtk::TextTag::create(name);
      table->add(tag);
      return tag;
    };
    // Created first, so every other tag wins over it.
    auto base = make("base");
    base->property_foreground_rgba() = style.text.rgba();
    base->property_family() = kTextFontFamily;
    base->property_size_points() = style.baseSize * 0.75;
    make("b")->property_weight() = 700;
    make("i")->property_style() = Pango::STYLE_ITALIC;
    make("u")->property_underline() = Pango::UNDERLINE_SINGLE;
    make("s")->property_strikethrough() = true;
    auto code = make("code");
    code->property_family() = "monospace";
    code->property_background_rgba() = style.codeBackground.rgba();
    auto pre = make("pre");
    pre->property_family() = "monospace";
    pre->property_paragraph_background_rgba() = style.codeBackground.rgba();
    pre->property_left_margin() = 10;
    pre->property_size_points() = pointsOf("pre", style.baseSize - 1);
    // h4 to h6 have no tag style: a little larger than the text, then its size.
    const double lowerScales[] = {1.1, 1.0, 1.0};
    for (int level = 1; level <= 6; ++level) {
      const std::string name = "h" + std::to_string(level);
      auto heading = make(name.c_str());
      heading->property_weight() = 700;
      heading->property_size_points() = pointsOf(name.c_str(), style.baseSize * (level > 3 ? lowerScales[level - 4] : 1));
      heading->property_pixels_above_lines() = marginTopOf(name.c_str(), 6);
    }
    auto quote = make("blockquote");
    quote->property_left_margin() = kQuoteIndent;
    quote->property_foreground_rgba() = style.muted.rgba();
    auto sup = make("sup");
    sup->property_rise() = 4 * Pango::SCALE;
    sup->property_scale() = 0.75;
    auto sub = make("sub");
    sub->property_rise() = -3 * Pango::SCALE;
    sub->property_scale() = 0.75;
    auto small = make("footnotes");
    small->property_scale() = 0.9;
    small->property_foreground_rgba() = style.muted.rgba();
    auto rule = make("rule");
    rule->property_foreground_rgba() = style.border.rgba();
  }

  void render(const HtmlNode& root) {
    for (const HtmlNode& child : root.children) node(child);
    // No trailing empty lines.
    auto end = buffer_->end();
    auto start = end;
    while (start.backward_char() && start.get_char() == '\n') {
    }
    if (start.get_char() != '\n') start.forward_char();
    if (start < end) buffer_->erase(start, end);
    // Nothing under the last block.
    auto lastLine = buffer_->end();
    lastLine.set_line_offset(0);
    for (const auto& space : spaceTags_) buffer_->remove_tag(space, lastLine, buffer_->end());
    buffer_->apply_tag_by_name("base", buffer_->begin(), buffer_->end());
    tagShapingPieces();
  }

 private:
  void insert(const std::string& text) {
    if (text.empty() || left_ == 0) return;
    const std::size_t length = core::utf8CutLength(text, left_);
    left_ = length < text.size() ? 0 : left_ - length;  // a cut ends the text
    if (length == 0) return;
    std::vector<Glib::RefPtr<Gtk::TextTag>> tags(active_.begin(), active_.end());
    insertInPieces(std::string_view(text).substr(0, length), tags);
    atLineStart_ = text[length - 1] == '\n';
  }

  // Inserts text with a line break, tagged as one the text does not hold, wherever a paragraph
  // would grow past kPieceBytes; after a space near that point when there is one.
  void insertInPieces(std::string_view text, std::vector<Glib::RefPtr<Gtk::TextTag>>& tags) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t newline = text.find('\n', at);
      const std::size_t runEnd = newline == std::string_view::npos ? text.size() : newline + 1;
      while (sinceBreak_ + (runEnd - at) > kPieceBytes) {
        std::size_t cut = at + core::utf8CutLength(text.substr(at), kPieceBytes - sinceBreak_);
        const std::size_t space = cut > at ? text.rfind(' ', cut - 1) : std::string_view::npos;
        if (space != std::string_view::npos && space >= at && cut - space <= kPieceSpaceSearch) cut = space + 1;
        if (cut > at) buffer_->insert_with_tags(buffer_->end(), std::string(text.substr(at, cut - at)), tags);
        tags.push_back(pieceBreak());
        buffer_->insert_with_tags(buffer_->end(), "\n", tags);
        tags.pop_back();
        sinceBreak_ = 0;
        at = cut;
      }
      buffer_->insert_with_tags(buffer_->end(), std::string(text.substr(at, runEnd - at)), tags);
      sinceBreak_ = newline == std::string_view::npos ? sinceBreak_ + (runEnd - at) : 0;
      at = runEnd;
    }
  }

  // Stretches are cut only between two ASCII letters or digits, where no mark or cluster joins
  // them and a cut changes at most a kerning.
  void tagShapingPieces() {
    const std::string text = buffer_->get_text(false).raw();
    std::vector<std::pair<int, int>> pieces;
    int offset = 0, pieceStart = 0;
    std::size_t pieceChars = 0;
    bool tagged = false, wordCut = false;
    const auto endPiece = [&](int at) {
      if (tagged && at > pieceStart) pieces.emplace_back(pieceStart, at);
      pieceStart = at;
      pieceChars = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // inside a character
      if (std::isspace(static_cast<unsigned char>(c))) {
        endPiece(offset);
        tagged = wordCut = false;
      } else if (pieceChars >= (wordCut ? kShapingPieceChars : kLongWordChars) && isAsciiAlphanumeric(c) &&
                 isAsciiAlphanumeric(text[i - 1])) {
        endPiece(offset);
        tagged = !tagged;
        wordCut = true;
      }
      pieceChars += 1;
      ++offset;
    }
    endPiece(offset);
    if (pieces.empty()) return;
    Glib::RefPtr<Gtk::TextTag> tag = buffer_->get_tag_table()->lookup(kShapingPieceTag);
    if (!tag) {
      tag = Gtk::TextTag::create(kShapingPieceTag);
      tag->property_letter_spacing() = 0;
      buffer_->get_tag_table()->add(tag);
    }
    // Each tagging splits the buffer's segment around it and counts the letters of both parts:
    // the middle piece first, then each half's, so the parts halve instead of running to the end.
    const auto tagHalves = [&](auto& self, std::size_t from, std::size_t to) -> void {
      if (from >= to) return;
      const std::size_t middle = from + (to - from) / 2;
      buffer_->apply_tag(tag, buffer_->get_iter_at_offset(pieces[middle].first),
                         buffer_->get_iter_at_offset(pieces[middle].second));
      self(self, from, middle);
      self(self, middle + 1, to);
    };
    tagHalves(tagHalves, 0, pieces.size());
  }

  Glib::RefPtr<Gtk::TextTag> pieceBreak() {
    auto table = buffer_->get_tag_table();
    Glib::RefPtr<Gtk::TextTag> tag = table->lookup(kPieceBreakTag);
    if (!tag) {
      tag = Gtk::TextTag::create(kPieceBreakTag);
      table->add(tag);
    }
    return tag;
  }

  void newline() {
    if (!atLineStart_) insert("\n");
  }

  void text(const std::string& raw) {
    if (pre_ > 0) {
      insert(raw);
      return;
    }
    std::string collapsed;
    bool space = false;
    for (char c : raw) {
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
        space = true;
        continue;
      }
      if (space && !(collapsed.empty() && atLineStart_)) collapsed.push_back(' ');
      space = false;
      collapsed.push_back(c);
    }
    if (space && !(collapsed.empty() && atLineStart_)) collapsed.push_back(' ');
    insert(collapsed);
  }

  void with(const char* tagName, const HtmlNode& node) {
    active_.push_back(buffer_->get_tag_table()->lookup(tagName));
    children(node);
    active_.pop_back();
  }

  // The element's own style (what the sanitiser kept of it) covers its content, not the line
  // breaks around it.
  void children(const HtmlNode& node) {
    Glib::RefPtr<Gtk::TextTag> styled = styleTag(node);
    if (styled) active_.push_back(styled);
    for (const HtmlNode& child : node.children) this->node(child);
    if (styled) active_.pop_back();
  }

  Glib::RefPtr<Gtk::TextTag> styleTag(const HtmlNode& node) {
    const std::string& style = node.attribute("style");
    if (style.empty()) return {};
    const bool block = isBlockTag(node.tag);
    // Documents repeat a few styles many times: one tag for each.
    auto& cached = styleTags_[(block ? "b:" : "i:") + style];
    if (!cached) {
      cached = Gtk::TextTag::create();
      buffer_->get_tag_table()->add(cached);
      applyInlineStyle(*cached.operator->(), html::parseInlineStyle(style), style_.baseSize, block);
    }
    return cached;
  }

  void link(const HtmlNode& node) {
    const std::string& href = node.attribute("href");
    auto tag = Gtk::TextTag::create();
    buffer_->get_tag_table()->add(tag);
    tag->property_foreground_rgba() = style_.accent.rgba();
    if (href.empty() || href[0] != '#') tag->property_underline() = Pango::UNDERLINE_SINGLE;
    if (!href.empty()) links_[tag] = href;
    active_.push_back(tag);
    children(node);
    active_.pop_back();
  }

  void list(const HtmlNode& node, bool numbered) {
    newline();
    int number = 1;
    if (numbered && !node.attribute("start").empty()) {
      try {
        number = std::stoi(node.attribute("start"));
      } catch (...) {
      }
    }
    ++depth_;
    for (const HtmlNode& item : node.children) {
      if (item.tag != "li") {
        this->node(item);
        continue;
      }
      newline();
      insert(std::string(static_cast<std::size_t>((depth_ - 1) * 4), ' ') +
             (numbered ? std::to_string(number++) + ". " : "• "));
      atLineStart_ = true;  // the item's first text keeps no leading space
      children(item);
      newline();
    }
    --depth_;
  }

  // A real grid of cells in the text, so the columns line up whatever the font; header cells
  // bold, every cell framed and padded as the tag styles say, spanning the rows and columns it
  // asks. A cell keeps its inline formats and links, and draws its pictures between its lines.
  void table(const HtmlNode& node) {
    const std::vector<PlacedCell> cells = placeTableCells(node);
    if (cells.empty()) return;
    newline();
    auto* grid = Gtk::make_managed<CellGrid>(style_.border);
    grid->set_margin_top(cellMargins_.tableY);
    grid->set_margin_bottom(cellMargins_.tableY);
    bool pictured = false;
    for (const PlacedCell& cell : cells) {
      if (left_ == 0) break;
      std::vector<CellPiece> pieces = cellPieces(*cell.node, left_);
      if (pieces.empty()) pieces.push_back({});
      Gtk::Widget* shown = nullptr;
      if (pieces.size() == 1 && !pieces.front().picture) {
        shown = cellLabel(pieces.front().markup, cell.header);
      } else {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        for (const CellPiece& piece : pieces) {
          if (!piece.picture) {
            column->pack_start(*cellLabel(piece.markup, cell.header), false, false);
            continue;
          }
          HtmlPicture* picture = makePicture(*piece.picture);
          // As wide as a cell's text may make a cell at most, so the table's width stays what its
          // text asks whatever the pictures' own.
          picture->setMaximumWidth(cellTextWidth());
          column->pack_start(*picture, false, false);
          pictured = true;
        }
        shown = column;
      }
      shown->set_margin_start(cellMargins_.cellX);
      shown->set_margin_end(cellMargins_.cellX);
      shown->set_margin_top(cellMargins_.cellY);
      shown->set_margin_bottom(cellMargins_.cellY);
      // The whole of its rows, so its frame closes around them however tall its neighbours are;
      // its content stays at the top.
      shown->set_valign(Gtk::ALIGN_FILL);
      grid->attach(*shown, cell.column, cell.row, cell.columns, cell.rows);
    }
    auto anchor = buffer_->create_child_anchor(buffer_->end());
    view_.add_child_at_anchor(*grid, anchor);
    grid->show_all();
    // Its pictures change its height when they arrive.
    if (pictured) relayoutOnResize(*grid, anchor);
    atLineStart_ = false;
    insert("\n");
  }

  Gtk::Label* cellLabel(const std::string& markup, bool header) {
    auto* label = Gtk::make_managed<WrappingLabel>("");
    label->set_markup(markup);
    label->set_xalign(0);
    label->set_yalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // The font and colour by style, not by label attributes, which would cover the cell's own
    // formats and its links' colour.
    applyCss(*label, std::string("label { font-family: ") + kTextFontFamily + "; font-size: " +
                         std::to_string(style_.baseSize) + "px; font-weight: " + (header ? "700" : "400") +
                         "; color: " + style_.text.css() + "; } label link { color: " + style_.accent.css() + "; }");
    // Label links run the body's handler, never the toolkit's own opener.
    label->signal_activate_link().connect(
        [onLink = onLink_](const Glib::ustring& url) {
          if (onLink && html::isOpenableLink(url)) onLink(url);
          return true;
        },
        false);
    // A child of the text is given its minimum width: a cell asks for its text's width, up
    // to kCellChars, and wraps past that.
    const int chars = static_cast<int>(g_utf8_strlen(label->get_text().c_str(), -1));
    label->set_width_chars(std::min(chars, kCellChars) + 1);  // one more for a bold header
    label->set_max_width_chars(kCellChars);
    return label;
  }

  // The width a cell's text wraps at: kCellChars characters of its font, counted as a label
  // counts them.
  int cellTextWidth() {
    if (cellTextWidth_ == 0) {
      Pango::FontDescription font(kTextFontFamily);
      font.set_absolute_size(style_.baseSize * PANGO_SCALE);
      const Pango::FontMetrics metrics = view_.get_pango_context()->get_metrics(font);
      const int character = std::max(metrics.get_approximate_char_width(), metrics.get_approximate_digit_width());
      cellTextWidth_ = std::max(1, (kCellChars * character + PANGO_SCALE - 1) / PANGO_SCALE);
    }
    return cellTextWidth_;
  }

  HtmlPicture* makePicture(const HtmlNode& node) {
    const auto pixels = [&](const char* name) -> std::optional<int> {
      const std::string& value = node.attribute(name);
      char* end = nullptr;
      const double length = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || (*end != '\0' && std::string_view(end) != "px") || length <= 0) return std::nullopt;
      return static_cast<int>(std::lround(length));
    };
    auto* shown = Gtk::make_managed<HtmlPicture>(node.attribute("src"), node.attribute("alt"), pixels("width"),
                                                 pixels("height"), style_);
    pictures_.push_back(shown);
    return shown;
  }

  // A picture where the element stands in the text, sized by its own width and height.
  void picture(const HtmlNode& node) {
    HtmlPicture* shown = makePicture(node);
    const Glib::RefPtr<Gtk::TextChildAnchor> anchor = buffer_->create_child_anchor(buffer_->end());
    view_.add_child_at_anchor(*shown, anchor);
    shown->show_all();
    atLineStart_ = false;
    relayoutOnResize(*shown, anchor);
  }

  // The view does not lay a line out again when a widget at its anchor changes size (a picture
  // that arrived, or was narrowed to the text): a tag that may change sizes, laid on the anchor
  // and taken off at once, makes it.
  void relayoutOnResize(Gtk::Widget& widget, const Glib::RefPtr<Gtk::TextChildAnchor>& anchor) {
    Glib::RefPtr<Gtk::TextTag> relayout = buffer_->get_tag_table()->lookup(kRelayoutTag);
    if (!relayout) {
      relayout = Gtk::TextTag::create(kRelayoutTag);
      relayout->property_rise() = 0;
      buffer_->get_tag_table()->add(relayout);
    }
    auto shownHeight = std::make_shared<int>(-1);
    Gtk::TextView& view = view_;
    widget.signal_size_allocate().connect(sigc::track_obj(
        [&view, &widget, anchor, relayout, shownHeight](Gtk::Allocation& allocation) {
          if (anchor->get_deleted() || *shownHeight == allocation.get_height()) return;
          *shownHeight = allocation.get_height();
          // Not while the view hands out sizes: on the next turn.
          Glib::signal_idle().connect_once(sigc::track_obj(
              [&view, anchor, relayout] {
                if (anchor->get_deleted()) return;
                const Glib::RefPtr<Gtk::TextBuffer> buffer = view.get_buffer();
                Gtk::TextIter from = buffer->get_iter_at_child_anchor(anchor), to = from;
                to.forward_char();
                buffer->apply_tag(relayout, from, to);
                buffer->remove_tag(relayout, from, to);
              },
              widget));
        },
        widget));
  }

  void block(const char* tagName, const HtmlNode& node) {
    newline();
    if (tagName) {
      with(tagName, node);
    } else {
      children(node);
    }
    newline();
    if (depth_ == 0 && !quoteDepth_) spaceUnder(tagName);
  }

  // The margin under the block that just ended, as space below its last line (a blank line would
  // be a whole line high).
  void spaceUnder(const char* tagName) {
    const auto found = tagName ? spaceUnder_.find(tagName) : spaceUnder_.end();
    const int pixels = found == spaceUnder_.end() ? paragraphSpace_ : found->second;
    auto end = buffer_->end();
    auto start = end;
    if (!start.backward_char()) return;
    start.set_line_offset(0);
    const std::string name = "space-under:" + std::to_string(pixels);
    Glib::RefPtr<Gtk::TextTag> tag = buffer_->get_tag_table()->lookup(name);
    if (!tag) {
      tag = Gtk::TextTag::create(name);
      tag->property_pixels_below_lines() = view_.get_pixels_below_lines() + pixels;
      buffer_->get_tag_table()->add(tag);
      spaceTags_.push_back(tag);
    }
    buffer_->apply_tag(tag, start, end);
  }

  void node(const HtmlNode& node) {
    if (left_ == 0) return;
    if (node.isText()) {
      text(node.text);
      return;
    }
    const std::string& tag = node.tag;
    if (tag == "br") {
      insert("\n");
    } else if (const char* format = inlineFormatOf(tag)) {
      with(pre_ > 0 && std::string_view(format) == "code" ? "pre" : format, node);
    } else if (tag == "a") {
      link(node);
    } else if (tag == "img") {
      picture(node);
    } else if (tag == "input") {
      insert(hasAttribute(node, "checked") ? "☑ " : "☐ ");
    } else if (tag[0] == 'h' && tag.size() == 2 && tag[1] >= '1' && tag[1] <= '6') {
      block(tag.c_str(), node);
    } else if (tag == "pre") {
      ++pre_;
      block("pre", node);
      --pre_;
    } else if (tag == "blockquote") {
      ++quoteDepth_;
      block("blockquote", node);
      --quoteDepth_;
      if (!quoteDepth_ && depth_ == 0) spaceUnder("blockquote");
    } else if (tag == "ul" || tag == "ol") {
      list(node, tag == "ol");
      if (depth_ == 0) spaceUnder(nullptr);
    } else if (tag == "table") {
      // The grid's own margins ("4px 0") stand around it.
      table(node);
    } else if (tag == "hr") {
      newline();
      active_.push_back(buffer_->get_tag_table()->lookup("rule"));
      insert("────────────\n");
      active_.pop_back();
    } else if (tag == "section" && node.attribute("class") == "footnotes") {
      newline();
      active_.push_back(buffer_->get_tag_table()->lookup("footnotes"));
      insert("────\n");
      children(node);
      active_.pop_back();
    } else if (tag == "p" || tag == "div" || tag == "section" || tag == "dl" || tag == "dt" || tag == "dd") {
      block(nullptr, node);
    } else {
      children(node);
    }
  }

  static bool hasAttribute(const HtmlNode& node, const char* name) {
    for (const auto& attribute : node.attributes) {
      if (attribute.first == name) return true;
    }
    return false;
  }

  Gtk::TextView& view_;
  Glib::RefPtr<Gtk::TextBuffer> buffer_;
  const RichEditorTheme& style_;
  std::map<Glib::RefPtr<Gtk::TextTag>, std::string>& links_;
  const LinkHandler& onLink_;
  std::vector<HtmlPicture*>& pictures_;
  std::vector<Glib::RefPtr<Gtk::TextTag>> active_;
  std::map<std::string, Glib::RefPtr<Gtk::TextTag>> styleTags_;
  struct CellMargins {
    int cellX = 0, cellY = 0, tableY = 0;
  } cellMargins_;
  int paragraphSpace_ = 6;
  int cellTextWidth_ = 0;
  std::map<std::string, int> spaceUnder_;
  std::vector<Glib::RefPtr<Gtk::TextTag>> spaceTags_;
  bool atLineStart_ = true;
  std::size_t sinceBreak_ = 0;  // bytes since the last line break
  int pre_ = 0;
  int depth_ = 0;
  int quoteDepth_ = 0;
  std::size_t left_;  // bytes of text still to show
};

}  // namespace

void openSafeLink(const std::string& url) {
  if (!html::isOpenableLink(url)) return;
  core::openExternally(url, [](const std::string&) {});
}

RichHtmlBody::RichHtmlBody(const std::string& html, const RichEditorTheme& theme, LinkHandler onLink, bool selectable,
                           std::size_t textLimit)
    : RichHtmlBody(Prepared{}, html::normaliseEmptyParagraphs(html), theme, std::move(onLink), selectable, textLimit) {}

RichHtmlBody::RichHtmlBody(Prepared, const std::string& html, const RichEditorTheme& theme, LinkHandler onLink,
                           bool selectable, std::size_t textLimit)
    : theme_(theme), onLink_(std::move(onLink)), selectable_(selectable) {
  set_editable(false);
  set_cursor_visible(false);
  set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  set_can_focus(selectable);
  get_style_context()->add_class("qv-html-view");
  setLineHeight(theme);
  render(theme.isDark() ? html::softenColorsForDark(html) : html, textLimit);
}

void RichHtmlBody::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::TextView::get_preferred_width_vfunc(minimum, natural);
  // A wrapped text view asks at least the width its text was last wrapped at, so a view once laid
  // out wide could never be narrowed again. Its text wraps at any width; only the blocks set in
  // it (tables, pictures) keep a width of their own.
  const int margins = get_left_margin() + get_right_margin();
  int least = margins;
  for (const Gtk::Widget* child : get_children()) {
    // Pictures follow the width they are given.
    if (dynamic_cast<const HtmlPicture*>(child)) continue;
    int childMinimum = 0, childNatural = 0;
    child->get_preferred_width(childMinimum, childNatural);
    least = std::max(least, childMinimum + margins);
  }
  minimum = std::min(minimum, least);
}

void RichHtmlBody::setLineHeight(const RichEditorTheme& theme) {
  // Pango sets lines at the font's own height; what the theme's line height adds is shared out
  // above and below each line and between the lines of a wrapped paragraph.
  // Pango measures a font's metrics by shaping a sample text each time it is asked: they are kept
  // per size, resolution and state of the fonts (which changes when fonts are added).
  const int size = static_cast<int>(theme.baseSize * 0.75 * PANGO_SCALE);
  PangoContext* context = get_pango_context()->gobj();
  const std::tuple<int, double, guint> key{size, pango_cairo_context_get_resolution(context),
                                           pango_font_map_get_serial(pango_context_get_font_map(context))};
  static std::map<std::tuple<int, double, guint>, double> naturalHeights;
  auto known = naturalHeights.find(key);
  if (known == naturalHeights.end()) {
    Pango::FontDescription font(kTextFontFamily);
    font.set_size(size);
    const Pango::FontMetrics metrics = get_pango_context()->get_metrics(font);
    known =
        naturalHeights.emplace(key, static_cast<double>(metrics.get_ascent() + metrics.get_descent()) / PANGO_SCALE)
            .first;
  }
  const double natural = known->second;
  const int gap = std::max(0, static_cast<int>(std::lround(theme.baseSize * theme.lineHeight - natural)));
  set_pixels_above_lines(gap / 2);
  set_pixels_below_lines(gap - gap / 2);
  set_pixels_inside_wrap(gap);
}

void RichHtmlBody::render(const std::string& html, std::size_t textLimit) {
  try {
    // Pictures at paths of the account's server are kept: each finds that server once shown.
    Renderer(*this, theme_, links_, onLink_, pictures_, textLimit)
        .render(html::parseSafeHtml(html, {.picturePaths = true}));
    return;
  } catch (const std::exception& error) {
    g_warning("[html] the HTML could not be drawn, its text is shown: %s", error.what());
  } catch (const Glib::Error& error) {
    g_warning("[html] the HTML could not be drawn, its text is shown: %s", error.what().c_str());
  }
  showPlainText(html, textLimit);
}

void RichHtmlBody::showPlainText(const std::string& html, std::size_t textLimit) {
  plainFallback_ = true;
  links_.clear();
  pictures_.clear();
  auto buffer = Gtk::TextBuffer::create();
  set_buffer(buffer);
  auto base = buffer->create_tag("base");
  base->property_foreground_rgba() = theme_.text.rgba();
  base->property_family() = kTextFontFamily;
  base->property_size_points() = theme_.baseSize * 0.75;
  const std::string plain = html::htmlToPlainText(html);
  buffer->insert_with_tag(buffer->end(), textLimit ? plain.substr(0, core::utf8CutLength(plain, textLimit)) : plain,
                          base);
}

Gtk::Widget* RichHtmlBody::build(const std::string& html, const RichEditorTheme& theme, LinkHandler onLink,
                                 Gtk::Widget* placeholder, bool selectable) {
  const std::string normalised = html::normaliseEmptyParagraphs(html);
  if (html::isBlankHtml(normalised)) {
    if (placeholder) return placeholder;
    // Never shown, so it is given no room at all.
    auto* nothing = Gtk::make_managed<Gtk::Box>();
    nothing->set_no_show_all(true);
    return nothing;
  }
  return Gtk::manage(new RichHtmlBody(Prepared{}, normalised, theme, std::move(onLink), selectable, 0));
}

std::string RichHtmlBody::shownText() {
  auto buffer = get_buffer();
  const Glib::RefPtr<Gtk::TextTag> breaks = buffer->get_tag_table()->lookup(kPieceBreakTag);
  if (!breaks) return buffer->get_text(buffer->begin(), buffer->end(), false);
  std::string shown;
  for (Gtk::TextIter at = buffer->begin();;) {
    Gtk::TextIter next = at;
    if (!next.forward_to_tag_toggle(breaks)) {
      shown += buffer->get_text(at, buffer->end(), false);
      return shown;
    }
    shown += buffer->get_text(at, next, false);
    at = next;
    at.forward_to_tag_toggle(breaks);
  }
}

bool RichHtmlBody::activateAt(const Gtk::TextIter& iter) {
  if (!onLink_) return false;
  for (const auto& [tag, url] : links_) {
    if (!iter.has_tag(tag)) continue;
    if (!html::isOpenableLink(url)) return true;  // "#" anchors and the like: nothing to open
    onLink_(url);
    return true;
  }
  return false;
}

bool RichHtmlBody::activateLink(const std::string& linkText) {
  auto buffer = get_buffer();
  Gtk::TextIter start, end;
  if (!buffer->begin().forward_search(linkText, Gtk::TEXT_SEARCH_TEXT_ONLY, start, end)) return false;
  return activateAt(start);
}

bool RichHtmlBody::on_button_press_event(GdkEventButton* event) {
  // Without selection a press starts none; it goes on to what holds the body (a block's own
  // press, a card's tap).
  if (!selectable_) return false;
  return Gtk::TextView::on_button_press_event(event);
}

bool RichHtmlBody::on_button_release_event(GdkEventButton* event) {
  const bool handled = Gtk::TextView::on_button_release_event(event);
  if (event->button != 1) return handled;
  Gtk::TextIter start, end;
  if (get_buffer()->get_selection_bounds(start, end) && start != end) return handled;  // a selection, not a tap
  int x = 0, y = 0;
  window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, static_cast<int>(event->x), static_cast<int>(event->y), x, y);
  Gtk::TextIter at;
  get_iter_at_location(at, x, y);
  return activateAt(at) || handled;
}

void RichHtmlBody::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::TextView::on_size_allocate(allocation);
  const int room = allocation.get_width() - get_left_margin() - get_right_margin() - 2 * static_cast<int>(get_border_width());
  for (HtmlPicture* picture : pictures_) picture->setAvailableWidth(room);
}

bool RichHtmlBody::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const bool handled = Gtk::TextView::on_draw(cr);
  drawQuoteBars(cr);
  return handled;
}

// The bar beside every quoted line on screen, where the quote's indent leaves room for it.
void RichHtmlBody::drawQuoteBars(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Glib::RefPtr<Gtk::TextTag> quote = get_buffer()->get_tag_table()->lookup("blockquote");
  if (!quote) return;
  Gdk::Rectangle visible;
  get_visible_rect(visible);
  Gtk::TextIter at, last;
  int ignored = 0;
  get_line_at_y(at, visible.get_y(), ignored);
  get_line_at_y(last, visible.get_y() + visible.get_height(), ignored);
  AppColor bar = theme_.accent;
  bar.a = 0.6;
  setSource(cr, bar);
  const int x = get_left_margin() + get_border_width();
  for (;;) {
    if (at.has_tag(quote)) {
      int y = 0, height = 0, wx = 0, wy = 0;
      get_line_yrange(at, y, height);
      buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, 0, y, wx, wy);
      cr->rectangle(x, wy, kQuoteBarWidth, height);
    }
    if (at.get_line() >= last.get_line() || !at.forward_line()) break;
  }
  cr->fill();
}

RichHtmlView::RichHtmlView(const std::string& html, Gtk::Widget* placeholder, bool paper,
                           std::optional<RichEditorTheme> theme)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), html_(html), placeholder_(placeholder), paper_(paper), given_(theme) {
  theme_ = themeInForce();
  build();
}

RichEditorTheme RichHtmlView::themeInForce() const {
  if (given_) return *given_;
  return paper_ ? RichEditorTheme::paper(*this) : RichEditorTheme::of(*this);
}

void RichHtmlView::build() {
  Gtk::Widget* shown = RichHtmlBody::build(html_, theme_, openSafeLink, placeholder_, true);
  body_ = dynamic_cast<RichHtmlBody*>(shown);
  if (body_) applyCss(*body_, "textview, textview text { background-color: " + theme_.background.css() + "; }");
  pack_start(*shown, true, true);
  shown->show_all();
}

void RichHtmlView::on_style_updated() {
  Gtk::Box::on_style_updated();
  // A switch of the application's theme: the palette's colours, or paper's accent, change.
  // Blank HTML shows the placeholder, whatever the theme.
  const RichEditorTheme inForce = themeInForce();
  if (inForce == theme_ || !body_) return;
  theme_ = inForce;
  destroyChildren(*this);
  build();
}

}  // namespace qv::ui
