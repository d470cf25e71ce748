/*
 * Keeps a GTK text buffer and a rich text document in step in both directions. Document changes
 * arrive through a listener and are replayed on the buffer as one delta, or the buffer is rebuilt
 * whole; typing, erasing and caret moves arrive through buffer signals and are written to the
 * document. syncing_ marks the mirror's own edits so that they are not echoed back, and
 * shownRevision_ tells which document state the buffer holds. Formats become named tags, created
 * on first use. Buffer offsets equal document offsets, but the document's final line end is kept
 * out of the buffer.
 */
#include "app/editor/view/editor_rich_buffer.h"

#include <gtkmm/textchildanchor.h>

#include <algorithm>
#include <memory>
#include <set>

#include <sigc++/adaptors/track_obj.h>

namespace qv::editor {
namespace {
using richtext::Attributes;
using richtext::Delta;
using richtext::Op;

// The text ends up in tag names, so equal values must give equal text for a tag to be reused: 12
// becomes "12". False becomes an empty string, and other kinds use their JSON form.
std::string valueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "";
  return value.dump();
}

// Null and false count as not set, so an attribute can be present without giving a tag.
bool isSet(const Attributes& attributes, const std::string& name) {
  const auto it = attributes.find(name);
  return it != attributes.end() && !it->second.is_null() && it->second != false;
}

// A missing or non-integer value means 0 and larger ones stop at 8, so an indent of 12 is shown as
// 8.
int indentOf(const Attributes& attributes) {
  const auto it = attributes.find("indent");
  if (it == attributes.end() || !it->second.is_number_integer()) return 0;
  return std::clamp(it->second.get<int>(), 0, 8);
}

// The tags an op's inline formats name.
void inlineTagNames(const Attributes& attributes, std::vector<std::string>& names) {
  for (const char* flag : {"bold", "italic", "underline", "strike", "code", "link"}) {
    if (isSet(attributes, flag)) names.emplace_back(flag);
  }
  for (const char* valued : {"script", "size", "color", "background", "font"}) {
    // The value becomes part of the name, as in "size:large"; makeTag splits it again at the first
    // colon.
    if (isSet(attributes, valued)) names.push_back(std::string(valued) + ":" + valueText(attributes.at(valued)));
  }
}

// The tags a line's formats name.
void lineTagNames(const Attributes& attributes, std::vector<std::string>& names) {
  const auto header = attributes.find("header");
  if (header != attributes.end() && header->second.is_number_integer()) {
    const int level = header->second.get<int>();
    if (level >= 1 && level <= 6) names.push_back("h" + std::to_string(level));
  }
  if (isSet(attributes, "align")) names.push_back("align:" + valueText(attributes.at("align")));
  const std::string list = isSet(attributes, "list") ? valueText(attributes.at("list")) : "";
  const bool quote = isSet(attributes, "blockquote");
  const bool code = isSet(attributes, "code-block");
  const int indent = indentOf(attributes);
  if (quote) names.emplace_back("quote");
  if (code) names.emplace_back("code-block");
  if (!list.empty()) names.push_back("list:" + list);
  if (indent > 0) names.push_back("indent:" + std::to_string(indent));
  // GTK takes one left margin per line, so one tag holds what the formats add up to.
  if (!list.empty() || quote || code || indent > 0) {
    // A list line inside a quote at indent 2 gets "margin:2:lq", which marginOf reads back. Each
    // combination has its own tag, so no two margins have to be added on one line.
    names.push_back("margin:" + std::to_string(indent) + ":" + (list.empty() ? "" : "l") + (quote ? "q" : "") +
                    (code ? "c" : ""));
  }
}

// An op with only its line ends' formats, for the lines it ends.
Attributes lineOnly(const Attributes& attributes) {
  Attributes line;
  for (const auto& [name, value] : attributes) {
    if (richtext::scopeOf(name) == richtext::AttributeScope::line) line[name] = value;
  }
  return line;
}

}  // namespace

// Line formats sit on the op that holds the line end, so the search runs forward. With "ab"
// followed by a "\n" that carries header 1, offset 1 skips the rest of "ab" and returns the
// header. Without a line end at or after offset the result is empty.
richtext::Attributes lineFormatAt(const richtext::DocumentController& document, std::size_t offset) {
  // The first line end at or after offset, found without copying the rest of the document.
  std::size_t start = 0;
  for (const Op& op : document.document().ops()) {
    const std::size_t end = start + op.length();
    if (end > offset && op.isTextInsert()) {
      const std::size_t from = offset > start ? offset - start : 0;
      // Only the part from offset on counts, because an earlier line end in the same op closes an
      // earlier line. Offsets are in characters while the text is UTF-8 bytes, hence utf8Slice.
      const std::string tail = from == 0 ? op.text : richtext::utf8Slice(op.text, from, op.length() - from);
      if (tail.find('\n') != std::string::npos) return lineOnly(op.attributes);
    }
    start = end;
  }
  return {};
}

RichBufferMirror::RichBufferMirror(TextArea& view, richtext::DocumentController& document, RichDocumentStyles styles,
                                   RichEmbedFactory embeds)
    : view_(view), buffer_(view.get_buffer()), document_(document), styles_(std::move(styles)),
      embeds_(std::move(embeds)) {
  listener_ = document_.addListener([this] { onDocumentChanged(); });
  view_.set_pixels_below_lines(styles_.paragraph.spaceBelow);
  endSpaceTag_ = Gtk::TextTag::create("end-space");
  endSpaceTag_->property_pixels_below_lines() = styles_.paragraph.spaceBelow;
  buffer_->get_tag_table()->add(endSpaceTag_);
  // Laid on an embed and taken off at once: a tag that may change sizes makes the view lay its
  // line out again, which it does not do by itself when a widget at an anchor changes size.
  relayoutTag_ = Gtk::TextTag::create("embed-relayout");
  relayoutTag_->property_rise() = 0;
  buffer_->get_tag_table()->add(relayoutTag_);
  // A key goes to the whole document, never to the head shown while the rest is read.
  keyPress_ = view_.signal_key_press_event().connect(
      [this](GdkEventKey*) {
        document_.takeWhole();
        // False lets the key go on to the view, whose own handler runs after this one.
        return false;
      },
      false);
  // Must come after the two tags are in the table: render makes a new buffer on that same table
  // and at once lays the end space on its last line.
  render();
}

// The key handler, the buffer handlers and the document listener all capture this, so they have to
// be taken off before the members go.
RichBufferMirror::~RichBufferMirror() {
  keyPress_.disconnect();
  for (sigc::connection& connection : connections_) connection.disconnect();
  document_.removeListener(listener_);
}

// Creates a tag on first use and then hands out the same one, so lines with equal formats share
// it.
Glib::RefPtr<Gtk::TextTag> RichBufferMirror::tag(const std::string& name) {
  auto it = tags_.find(name);
  if (it != tags_.end()) return it->second;
  Glib::RefPtr<Gtk::TextTag> made = makeTag(name);
  buffer_->get_tag_table()->add(made);
  // The end space outranks a last line's own spacing.
  endSpaceTag_->set_priority(buffer_->get_tag_table()->get_size() - 1);
  tags_.emplace(name, made);
  return made;
}

// Reads the look out of the name alone, taking "key:value" apart at the first colon. A name that
// no branch knows gives a tag that changes nothing on screen.
Glib::RefPtr<Gtk::TextTag> RichBufferMirror::makeTag(const std::string& name) {
  auto made = Gtk::TextTag::create(name);
  const ui::RichEditorTheme& theme = styles_.theme;
  const double base = theme.baseSize;
  const auto points = [](double px) { return px * 0.75; };  // Pango sizes in points at 96 dpi
  const std::size_t colon = name.find(':');
  const std::string key = name.substr(0, colon);
  const std::string value = colon == std::string::npos ? "" : name.substr(colon + 1);
  const auto block = [&](const RichBlockStyle& style) {
    // With a base of 16 px and a factor of 1.5 this gives 24 px, that is 18 points.
    made->property_size_points() = points(base * style.sizeFactor);
    made->property_weight() = style.weight;
    made->property_pixels_above_lines() = style.spaceAbove;
    made->property_pixels_below_lines() = style.spaceBelow;
  };
  if (name == "bold") made->property_weight() = 700;
  else if (name == "italic") made->property_style() = Pango::STYLE_ITALIC;
  else if (name == "underline") made->property_underline() = Pango::UNDERLINE_SINGLE;
  else if (name == "strike") made->property_strikethrough() = true;
  else if (name == "code") {
    made->property_family() = styles_.codeFont;
    made->property_background_rgba() = theme.codeBackground.rgba();
  } else if (name == "link") {
    made->property_foreground_rgba() = theme.accent.rgba();
    made->property_underline() = Pango::UNDERLINE_SINGLE;
  } else if (key == "script") {
    made->property_scale() = 0.75;
    // The rise is in Pango units and a negative one lowers the text. With a base of 16, "super"
    // gives 0.4 * 16 * 1024, cut to 6553.
    made->property_rise() = static_cast<int>((value == "super" ? 0.4 : -0.2) * base * PANGO_SCALE);
  } else if (key == "size") {
    const double factor = value == "small" ? 0.8 : value == "large" ? 1.4 : value == "huge" ? 2.0 : 1.0;
    made->property_size_points() = points(base * factor);
  } else if (key == "color" || key == "background") {
    Gdk::RGBA colour;
    // set answers false for text it cannot parse as a colour; the tag then exists but leaves the
    // text as it was.
    if (colour.set(value)) {
      if (key == "color") made->property_foreground_rgba() = colour;
      else made->property_background_rgba() = colour;
    }
  } else if (key == "font") {
    made->property_family() = value;
  } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    block(styles_.headings[name[1] - '1']);
  } else if (key == "align") {
    made->property_justification() = value == "center"  ? Gtk::JUSTIFY_CENTER
                                     : value == "right" ? Gtk::JUSTIFY_RIGHT
                                                        : Gtk::JUSTIFY_FILL;
  } else if (name == "quote") {
    made->property_pixels_above_lines() = styles_.quote.spaceAbove;
    made->property_pixels_below_lines() = styles_.quote.spaceBelow;
    made->property_foreground_rgba() = theme.text.withOpacity(0.8).rgba();
  } else if (name == "code-block") {
    block(styles_.code);
    // Has to follow block, whose size it replaces: code is one pixel below the base size whatever
    // its style's factor says.
    made->property_size_points() = points(base - 1);
    made->property_family() = styles_.codeFont;
    made->property_paragraph_background_rgba() = theme.codeBackground.rgba();
    made->property_right_margin() = styles_.codeInset;
  } else if (key == "margin") {
    made->property_left_margin() = marginOf(value);
  }
  // "list:", "indent:": marks for the painter, without a look of their own.
  return made;
}

// Adds up the parts named in the value. With an indent step of 20, a list mark of 24, a quote
// inset of 10 and bar of 3, and a view margin of 8, "2:lq" gives 40 + 24 + 13 + 8 = 85.
int RichBufferMirror::marginOf(const std::string& value) const {
  // "<indent>:<l list><q quote><c code>"
  const std::size_t colon = value.find(':');
  const int indent = std::stoi(value.substr(0, colon));
  const std::string flags = value.substr(colon + 1);
  int left = indent * styles_.indentStep;
  if (flags.find('l') != std::string::npos) left += styles_.listMarkWidth;
  if (flags.find('q') != std::string::npos) left += styles_.quoteInset + styles_.quoteBar;
  if (flags.find('c') != std::string::npos) left += styles_.codeInset;
  // A tag's left margin replaces the view's own instead of adding to it, so the view's margin has
  // to be included here.
  return view_.get_left_margin() + left;
}

// Margin tags store the view's left margin as it was when they were made, so they go stale when it
// changes. Setting the property on the shared tags moves the lines that carry them without
// touching the text; substr(7) drops "margin:".
void RichBufferMirror::refreshMargins() {
  for (auto& [name, made] : tags_) {
    if (name.rfind("margin:", 0) == 0) made->property_left_margin() = marginOf(name.substr(7));
  }
}

// The extra pixels come on top of the normal paragraph spacing, so 0 restores the plain look. Only
// the tag changes, and the line carrying it follows.
void RichBufferMirror::setEndSpace(int pixels) {
  endSpaceTag_->property_pixels_below_lines() = styles_.paragraph.spaceBelow + pixels;
}

// Moves the end space to the present last line. The mark remembers the start of the line that has
// it, so a line that stopped being the last can be found and freed of it.
void RichBufferMirror::keepEndSpace() {
  Gtk::TextIter lastLine = buffer_->end();
  lastLine.set_line_offset(0);
  if (endSpaceLine_) {
    const Gtk::TextIter tagged = endSpaceLine_->get_iter();
    // The tag is tested as well as the position, because styleLines strips all tags from the lines
    // it restyles, even when the last line has not moved.
    if (tagged == lastLine && lastLine.has_tag(endSpaceTag_)) return;
    buffer_->remove_tag(endSpaceTag_, tagged, buffer_->end());
    buffer_->move_mark(endSpaceLine_, lastLine);
  } else {
    // Left gravity (true) keeps the mark at the line's start when text is inserted exactly there.
    endSpaceLine_ = buffer_->create_mark(lastLine, true);
  }
  buffer_->apply_tag(endSpaceTag_, lastLine, buffer_->end());
}

void RichBufferMirror::render() {
  // While this is set, the handlers that write to the document return at once, so filling the
  // buffer cannot come back as an edit.
  syncing_ = true;
  // The whole text is built in a buffer no view shows yet, where each tag costs no layout work.
  for (sigc::connection& connection : connections_) connection.disconnect();
  connections_.clear();
  // The new buffer takes over the tag table, so the tags cached in tags_ stay usable in it.
  buffer_ = Gtk::TextBuffer::create(buffer_->get_tag_table());
  // Locators given to embeds of the previous buffer compare this number and answer nothing from
  // here on.
  ++*bufferGeneration_;
  std::vector<std::pair<Gtk::Widget*, Glib::RefPtr<Gtk::TextChildAnchor>>> children;
  insertContent(children);
  // The mark belongs to the previous buffer; keepEndSpace has to make a new one in this buffer.
  endSpaceLine_.reset();
  keepEndSpace();
  // Selected before the view shows the buffer: moving the cursor of a shown buffer lays out its
  // line at once, at whatever width the view has then.
  showSelection();
  view_.set_buffer(buffer_);
  // Widgets can be attached only now, when the view shows the buffer that holds their anchors.
  for (auto& [widget, anchor] : children) showEmbed(*widget, anchor);
  connectBuffer();
  shownRevision_ = document_.revision();
  syncing_ = false;
}

Gtk::Widget* RichBufferMirror::buildEmbed(const Op& op, std::size_t offset,
                                          const Glib::RefPtr<Gtk::TextChildAnchor>& anchor) {
  if (!embeds_ || !op.isEmbedInsert()) return nullptr;
  std::weak_ptr<std::uint64_t> generation = bufferGeneration_;
  GtkTextBuffer* buffer = buffer_->gobj();
  // Gives the embed its current offset, which shifts when text before it changes. It answers
  // nothing once the mirror's generation counter is gone, the buffer has been replaced or the
  // anchor deleted. The raw buffer pointer is used only after those tests.
  auto locate = [generation, made = *bufferGeneration_, buffer, anchor]() -> std::optional<std::size_t> {
    const std::shared_ptr<std::uint64_t> shown = generation.lock();
    if (!shown || *shown != made || anchor->get_deleted()) return std::nullopt;
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_child_anchor(buffer, &iter, anchor->gobj());
    return static_cast<std::size_t>(gtk_text_iter_get_offset(&iter));
  };
  return embeds_(*op.embed, op.attributes, offset, std::move(locate));
}

// A widget shows the attributes it was built with, so a change of format means a new widget. For a
// line "ab", an embed, "cd" whose line end at offset 5 was reformatted, offsets 0 to 4 are looked
// at and only the embed at 2 is rebuilt. The caller must have syncing_ set, or the erasing below
// would reach the document.
void RichBufferMirror::rebuildEmbeds(std::size_t from, std::size_t to) {
  // The embeds inside the range, and those on a line whose line end it formats.
  const int count = buffer_->get_char_count();
  std::set<int> offsets;
  const auto addLineBefore = [&](int lineEnd) {
    Gtk::TextIter start = buffer_->get_iter_at_offset(lineEnd);
    start.set_line_offset(0);
    for (int at = start.get_offset(); at < lineEnd; ++at) offsets.insert(at);
  };
  for (int at = static_cast<int>(from); at < static_cast<int>(to) && at <= count; ++at) {
    // Offset count stands for the document's final line end, which the buffer does not hold but
    // which still formats the last line.
    if (at == count || buffer_->get_iter_at_offset(at).ends_line()) addLineBefore(at);
    else offsets.insert(at);
  }
  for (const int at : offsets) {
    Gtk::TextIter iter = buffer_->get_iter_at_offset(at);
    if (!iter.get_child_anchor()) continue;
    const std::size_t offset = static_cast<std::size_t>(at);
    const Delta slice = document_.document().slice(offset, offset + 1);
    if (slice.ops().empty() || !slice.ops().front().isEmbedInsert()) continue;
    Gtk::TextIter next = iter;
    next.forward_char();
    // Erasing the anchor and putting a new one at the same offset keeps the length, so the
    // remaining offsets stay right. The erase makes older iterators invalid, hence the fresh one
    // from the offset.
    buffer_->erase(iter, next);
    auto anchor = buffer_->create_child_anchor(buffer_->get_iter_at_offset(at));
    if (Gtk::Widget* widget = buildEmbed(slice.ops().front(), offset, anchor)) showEmbed(*widget, anchor);
  }
}

void RichBufferMirror::showEmbed(Gtk::Widget& widget, const Glib::RefPtr<Gtk::TextChildAnchor>& anchor) {
  view_.add_child_at_anchor(widget, anchor);
  widget.show();
  // A block that changes height after its line was laid out (a table wrapping its cells at a new
  // width) would otherwise cover the lines below it, or leave them far down behind a blank.
  auto shownHeight = std::make_shared<int>(-1);
  widget.signal_size_allocate().connect(sigc::track_obj(
      [this, &widget, anchor, shownHeight](Gtk::Allocation& allocation) {
        if (anchor->get_deleted()) return;
        const bool changed = *shownHeight >= 0 && *shownHeight != allocation.get_height();
        *shownHeight = allocation.get_height();
        int lineTop = 0, lineHeight = 0;
        view_.get_line_yrange(view_.get_buffer()->get_iter_at_child_anchor(anchor), lineTop, lineHeight);
        // A new layout is needed when the height differs from the last one, or when the line is
        // still lower than the widget, which can happen on the first allocation too.
        if (!changed && lineHeight >= allocation.get_height()) return;
        // Not while the view hands out sizes: on the next turn, while the block is still shown.
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this, anchor] {
              if (anchor->get_deleted()) return;
              const Glib::RefPtr<Gtk::TextBuffer> buffer = view_.get_buffer();
              Gtk::TextIter from = buffer->get_iter_at_child_anchor(anchor), to = from;
              to.forward_char();
              buffer->apply_tag(relayoutTag_, from, to);
              buffer->remove_tag(relayoutTag_, from, to);
            },
            widget));
      },
      widget));
}

void RichBufferMirror::connectBuffer() {
  // The last argument is GTK's "after" flag. With true the text is already in the buffer and the
  // iterator stands behind it, which onInserted relies on.
  connections_.push_back(buffer_->signal_insert().connect(
      [this](const Gtk::TextIter& end, const Glib::ustring& text, int) { onInserted(end, text); }, true));
  // Runs before the text goes, while both ends of the range can still be read; the second erase
  // handler runs afterwards and does the work.
  connections_.push_back(buffer_->signal_erase().connect(
      [this](const Gtk::TextIter& start, const Gtk::TextIter& end) { onErasing(start, end); }, false));
  connections_.push_back(
      buffer_->signal_erase().connect([this](const Gtk::TextIter&, const Gtk::TextIter&) { onErased(); }, true));
  connections_.push_back(buffer_->signal_mark_set().connect(
      [this](const Gtk::TextIter&, const Glib::RefPtr<Gtk::TextMark>& mark) { onMarkSet(mark); }, true));
}

// Replays a change on a buffer that shows the document just before it; the caller sets syncing_.
// offset counts in the new text, so removals do not advance it: retain 3, remove 2, insert "xy"
// erases 3 to 5, inserts at 3 and leaves 3 to 5 to be styled. False means the lengths disagree,
// and the caller then renders everything.
bool RichBufferMirror::showChange(const Delta& change) {
  const auto iterAt = [&](std::size_t at) {
    // A change may reach the final line end, which the buffer lacks, so positions are cut to its
    // length.
    return buffer_->get_iter_at_offset(std::min(static_cast<int>(at), buffer_->get_char_count()));
  };
  std::size_t offset = 0;
  std::size_t dirtyFrom = std::string::npos;
  std::size_t dirtyTo = 0;
  const auto touch = [&](std::size_t from, std::size_t to) {
    dirtyFrom = std::min(dirtyFrom, from);
    dirtyTo = std::max(dirtyTo, to);
  };
  // Embeds whose own or line attributes changed: their widgets show what they were built with.
  std::vector<std::pair<std::size_t, std::size_t>> reformatted;
  for (const Op& op : change.ops()) {
    if (op.kind == Op::Kind::retain) {
      if (!op.attributes.empty()) {
        touch(offset, offset + op.length());
        reformatted.emplace_back(offset, offset + op.length());
      }
      offset += op.length();
    } else if (op.kind == Op::Kind::remove) {
      buffer_->erase(iterAt(offset), iterAt(offset + op.length()));
      // An empty range is enough: styleLines widens it to the whole line, which may have been
      // joined from two.
      touch(offset, offset);
    } else if (op.isEmbedInsert()) {
      auto anchor = buffer_->create_child_anchor(iterAt(offset));
      if (Gtk::Widget* widget = buildEmbed(op, offset, anchor)) showEmbed(*widget, anchor);
      touch(offset, offset + 1);
      offset += 1;
    } else {
      buffer_->insert(iterAt(offset), op.text);
      touch(offset, offset + op.length());
      offset += op.length();
    }
  }
  // The document's final line end stays out of the buffer, also when a change put a new one there.
  const int shownLength = static_cast<int>(document_.length()) - 1;
  if (buffer_->get_char_count() == shownLength + 1 &&
      buffer_->get_text(iterAt(static_cast<std::size_t>(shownLength)), buffer_->end(), true) == "\n") {
    buffer_->erase(iterAt(static_cast<std::size_t>(shownLength)), buffer_->end());
  }
  if (buffer_->get_char_count() != shownLength) return false;
  // Goes before the styling, because a newly made anchor carries no tags and styleLines then gives
  // it those of its line.
  for (const auto& [from, to] : reformatted) rebuildEmbeds(from, to);
  if (dirtyFrom != std::string::npos) {
    styleLines(std::min(dirtyFrom, static_cast<std::size_t>(shownLength)),
               std::min(dirtyTo, static_cast<std::size_t>(shownLength)));
  }
  return true;
}

// Fills the empty buffer in document order. Neighbouring text ops are gathered into one insert,
// and the gathered text has to be flushed before an anchor so that the anchor lands behind it. The
// widgets are only collected here; render attaches them later.
void RichBufferMirror::insertContent(
    std::vector<std::pair<Gtk::Widget*, Glib::RefPtr<Gtk::TextChildAnchor>>>& children) {
  const Delta& document = document_.document();
  std::string pending;
  std::size_t offset = 0;
  const std::size_t shownLength = document_.length() - 1;  // without the final line end
  const auto flush = [&] {
    if (pending.empty()) return;
    buffer_->insert(buffer_->end(), pending);
    pending.clear();
  };
  for (const Op& op : document.ops()) {
    if (op.isEmbedInsert()) {
      flush();
      auto anchor = buffer_->create_child_anchor(buffer_->end());
      if (Gtk::Widget* widget = buildEmbed(op, offset, anchor)) children.emplace_back(widget, anchor);
    } else if (op.isTextInsert()) {
      // Cuts off the final line end: for a document of "ab\n" shownLength is 2, so only "ab" is
      // inserted.
      pending += offset + op.length() > shownLength ? richtext::utf8Slice(op.text, 0, shownLength - offset) : op.text;
    }
    offset += op.length();
  }
  flush();
  applyTags(0, document);
}

// Lays the tags of a slice on text already in the buffer. from must be the start of a line,
// because the formats of the first line end found are applied back to it. Inline tags cover their
// own op, while line tags can span several ops.
void RichBufferMirror::applyTags(std::size_t from, const Delta& slice) {
  const int end = buffer_->get_char_count();
  const auto iterAt = [&](std::size_t at) { return buffer_->get_iter_at_offset(std::min(static_cast<int>(at), end)); };
  std::size_t offset = from;
  std::size_t lineStart = from;
  std::vector<std::string> names;
  for (const Op& op : slice.ops()) {
    if (!op.isInsert()) continue;
    names.clear();
    inlineTagNames(op.attributes, names);
    for (const std::string& name : names) buffer_->apply_tag(tag(name), iterAt(offset), iterAt(offset + op.length()));
    if (op.isTextInsert()) {
      std::size_t index = 0;
      for (std::size_t byte = 0; byte < op.text.size(); ++byte) {
        const unsigned char c = static_cast<unsigned char>(op.text[byte]);
        // UTF-8 continuation bytes are skipped so that index counts characters as the buffer does:
        // in "é\n" the line end is byte 2 but index 1.
        if ((c & 0xC0) == 0x80) continue;
        if (c == '\n') {
          // The line end is included, so the line's tags cover it too.
          const std::size_t lineEnd = offset + index + 1;
          names.clear();
          lineTagNames(op.attributes, names);
          for (const std::string& name : names) buffer_->apply_tag(tag(name), iterAt(lineStart), iterAt(lineEnd));
          lineStart = lineEnd;
        }
        ++index;
      }
    }
    offset += op.length();
  }
}

// Widens the range to whole lines, strips them and tags them anew from the document, so formats
// that are gone vanish as well. The document must already hold the change.
void RichBufferMirror::styleLines(std::size_t from, std::size_t to) {
  Gtk::TextIter start = buffer_->get_iter_at_offset(static_cast<int>(from));
  start.set_line_offset(0);
  Gtk::TextIter end = buffer_->get_iter_at_offset(static_cast<int>(to));
  // At a line end forward_to_line_end would jump on to the end of the next line, hence the test.
  if (!end.ends_line()) end.forward_to_line_end();
  const std::size_t lineStart = static_cast<std::size_t>(start.get_offset());
  // The line end itself belongs to the line; the document's final one lies past the buffer.
  const std::size_t lineEnd = std::min(static_cast<std::size_t>(end.get_offset()) + 1, document_.length());
  // Steps over the line end so that its old tags are removed too.
  end.forward_char();
  buffer_->remove_all_tags(start, end);
  applyTags(lineStart, document_.document().slice(lineStart, lineEnd));
  // remove_all_tags may have taken the end space as well, so it is put back last.
  keepEndSpace();
}

// Extent is the caret and base the fixed end, the order select_range expects. Both are cut to the
// buffer, which is one character shorter than the document.
void RichBufferMirror::showSelection() {
  const richtext::TextSelection& selection = document_.selection();
  if (!selection.valid()) return;
  const int end = buffer_->get_char_count();
  // render calls this with syncing_ already set, so the former value is put back instead of false.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  buffer_->select_range(buffer_->get_iter_at_offset(std::min(static_cast<int>(selection.extent), end)),
                        buffer_->get_iter_at_offset(std::min(static_cast<int>(selection.base), end)));
  syncing_ = wasSyncing;
}

void RichBufferMirror::onInserted(const Gtk::TextIter& end, const Glib::ustring& text) {
  if (syncing_) return;
  const std::size_t length = text.length();
  // Worked out before the document is touched, because a render replaces the buffer that end
  // points into. Text of 3 characters ending at 10 was put in at 7.
  const std::size_t at = static_cast<std::size_t>(end.get_offset()) - length;
  const std::string bytes = text.raw();
  const auto caret = richtext::TextSelection::collapsed(at + length);
  // Text put into the head shown first (a drop, an input method) goes into the whole document,
  // which the buffer then shows with it.
  const bool intoHead = document_.wholePending();
  if (intoHead) document_.takeWhole();
  // Left unset for the head, so that the document's notification is not ignored and redraws the
  // buffer with the text in it. Otherwise the buffer already shows the text and the echo is held
  // back.
  syncing_ = !intoHead;
  if (bytes.find('\n') == std::string::npos) {
    document_.replaceText(at, 0, bytes, caret);
  } else {
    // A new line end carries on the formats of the line it splits.
    const Attributes typed = richtext::inlineOnly(document_.selectionStyle());
    const Attributes line = lineFormatAt(document_, at);
    Delta data;
    std::size_t start = 0;
    // Splits the text into runs and line ends: "a\nb" becomes "a" with the typed formats, "\n"
    // with the line's, then "b" with the typed ones. Empty runs between two line ends are left
    // out.
    for (std::size_t nl = bytes.find('\n'); nl != std::string::npos; nl = bytes.find('\n', start)) {
      if (nl > start) data.insert(bytes.substr(start, nl - start), typed);
      data.insert("\n", line);
      start = nl + 1;
    }
    if (start < bytes.size()) data.insert(bytes.substr(start), typed);
    document_.replaceText(at, 0, data, caret);
  }
  if (intoHead) return;
  // Taking over the revision tells onDocumentChanged that the buffer is up to date, so a later
  // single change can still be replayed instead of rendering everything.
  shownRevision_ = document_.revision();
  styleLines(at, at + length);
  syncing_ = false;
}

// Keeps the range for onErased, by whose time both ends have fallen together.
void RichBufferMirror::onErasing(const Gtk::TextIter& start, const Gtk::TextIter& end) {
  erasingFrom_ = static_cast<std::size_t>(start.get_offset());
  erasingTo_ = static_cast<std::size_t>(end.get_offset());
}

void RichBufferMirror::onErased() {
  if (syncing_ || erasingTo_ <= erasingFrom_) return;
  // As with insertion into the head, syncing_ stays unset so that the notification brings the
  // buffer in line with the whole document.
  if (document_.wholePending()) {
    document_.takeWhole();
    document_.replaceText(erasingFrom_, erasingTo_ - erasingFrom_, std::string(),
                          richtext::TextSelection::collapsed(erasingFrom_));
    return;
  }
  syncing_ = true;
  document_.replaceText(erasingFrom_, erasingTo_ - erasingFrom_, std::string(),
                        richtext::TextSelection::collapsed(erasingFrom_));
  shownRevision_ = document_.revision();
  // Joined lines take the formats of the line end that stays.
  styleLines(erasingFrom_, erasingFrom_);
  syncing_ = false;
}

void RichBufferMirror::onMarkSet(const Glib::RefPtr<Gtk::TextMark>& mark) {
  if (syncing_) return;
  // The signal also fires for other marks, such as the one keepEndSpace moves; only the caret and
  // the selection's other end matter here.
  if (mark != buffer_->get_insert() && mark != buffer_->get_selection_bound()) return;
  const long extent = buffer_->get_insert()->get_iter().get_offset();
  const long base = buffer_->get_selection_bound()->get_iter().get_offset();
  const richtext::TextSelection selection{base, extent};
  // Stops at a selection the document already has, so an unchanged one causes no notification.
  if (selection == document_.selection()) return;
  syncing_ = true;
  document_.updateSelection(selection);
  syncing_ = false;
}

// Chooses the cheapest way to catch up. With revision 7 shown, a notification at 7 moves only the
// selection, 8 with a recorded change replays that change, and 9 renders everything.
void RichBufferMirror::onDocumentChanged() {
  if (syncing_) return;
  const std::uint64_t revision = document_.revision();
  if (revision == shownRevision_) {
    showSelection();
    return;
  }
  // One change since the shown document (a command, undo) touches only its range of the buffer.
  if (revision == shownRevision_ + 1 && document_.lastChange()) {
    syncing_ = true;
    const bool shown = showChange(*document_.lastChange());
    // Cleared before showSelection, which sets and restores the flag itself, and also when the
    // replay failed, since render sets it anew.
    syncing_ = false;
    if (shown) {
      shownRevision_ = revision;
      showSelection();
      return;
    }
  }
  // Reached when the buffer is more than one revision behind, no change is recorded, or the replay
  // ended with a different length.
  render();
}

// Reads the painter's marks back from the tag names at the line's start, where applyTags begins
// the line tags; "indent:3" gives 3. A line without such tags keeps the default marks.
RichLineMarks RichBufferMirror::marksOf(const Gtk::TextIter& lineStart) const {
  RichLineMarks marks;
  for (const Glib::RefPtr<const Gtk::TextTag>& found : lineStart.get_tags()) {
    const std::string name = found->property_name().get_value();
    if (name.rfind("list:", 0) == 0) marks.list = name.substr(5);
    else if (name.rfind("indent:", 0) == 0) marks.indent = std::stoi(name.substr(7));
    else if (name == "quote") marks.quote = true;
    else if (name == "code-block") marks.code = true;
  }
  return marks;
}

}  // namespace qv::editor
