/*
 * Turns the embeds of a document into block widgets and into plain text. richEmbedBuilders pairs
 * each embed type with a function for either job, and builderFor picks the pair by type name for
 * callers such as richPlainText. The table builder goes through the shared table registry, so a
 * view built again starts from the live model. followTextWidth ties a block's width to the text
 * view it is put into, and acts only once the block has a parent.
 */
#include "app/editor/blocks/editor_blocks_embeds.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_gallery.h"
#include "app/editor/blocks/editor_blocks_image.h"
#include "app/editor/blocks/editor_blocks_raw_html.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_gallery.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_text_area.h"
#include "platform/html/platform_html_text.h"

namespace qv::editor {
namespace {
using core::translateText;

constexpr int kRuleSpace = 10;
constexpr double kRuleOpacity = 0.35;
constexpr int kBlankTableSide = 2;
const char* const kObjectReplacement = "\xEF\xBF\xBC";

// The anchor a block stands at in the text, or null.
Glib::RefPtr<Gtk::TextChildAnchor> anchorOf(Gtk::TextView& view, const Gtk::Widget& widget) {
  const auto buffer = view.get_buffer();
  // The search starts from the buffer because the widget does not know its anchor: each character
  // is visited until an anchor lists the widget. The cost grows with the length of the text, so
  // followTextWidth does it once per parent change and keeps the result.
  for (auto it = buffer->begin(); it != buffer->end(); ++it) {
    if (const auto anchor = it.get_child_anchor()) {
      for (Gtk::Widget* block : anchor->get_widgets()) {
        if (block == &widget) return anchor;
      }
    }
  }
  return {};
}

Gtk::Widget* ruleView(const ui::RichEditorTheme& theme) {
  auto* rule = Gtk::make_managed<Gtk::DrawingArea>();
  // One pixel of line with 10 px above and below makes a height of 21. The width of 200 is only a
  // start, until followTextWidth sets the real one.
  rule->set_size_request(200, 1 + 2 * kRuleSpace);
  const ui::AppColor colour = theme.text.withOpacity(kRuleOpacity);
  rule->signal_draw().connect([rule, colour](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
    cr->rectangle(0, kRuleSpace, rule->get_allocated_width(), 1);
    cr->fill();
    return true;
  });
  followTextWidth(*rule);
  return rule;
}

std::string rawPlainText(const std::string& html) {
  const std::string text = html::htmlToPlainText(html);
  // Markup without any text would leave no trace in the plain text, so a fixed label stands in for
  // it.
  return text.empty() ? translateText("[khối HTML]") : text;
}

RichTable blankTable() {
  RichTable table;
  table.id = newRichTableId();
  for (int r = 0; r < kBlankTableSide; ++r) {
    RichTableRow row;
    row.cells.resize(kBlankTableSide);
    table.rows.push_back(std::move(row));
  }
  return table;
}
}  // namespace

// A block stretches across the text area it stands in. A text area tells its coming width before
// it sizes its blocks, so a block takes its width in that same pass: sized first at a guess, a
// table would lay out hundreds of cells at a sliver of width, then all again. Any other text view
// gives its width only after the pass, so the block follows on idle, as a size may not change
// inside an allocation. A block whose line moved because a block above it changed height is laid
// out again, as the text keeps a block's old place until then.
void followTextWidth(Gtk::Widget& widget) {
  // A block has no parent yet when its builder returns it, so the work waits for this signal.
  // track_obj ties the slots to the widget: once the block is destroyed, its handlers on the view
  // and its pending idle calls are dropped and do not reach a dead reference.
  widget.signal_parent_changed().connect(sigc::track_obj(
      [&widget](Gtk::Widget*) {
        // The parent is null when the block is being taken out, and the cast also turns away
        // parents that are not text views.
        auto* view = dynamic_cast<Gtk::TextView*>(widget.get_parent());
        if (view == nullptr) return;
        // The block's width in a view of viewWidth, or nothing while it already has it.
        const auto wanted = [&widget, view](int viewWidth) -> std::optional<int> {
          // A view 600 px wide with margins of 16 gives 600 - 16 - 16 - 2 = 566. The lower bound
          // of 1 matters while the view is narrower than its margins, as GTK takes no negative
          // size request except -1, which means unset.
          const int width = std::max(1, viewWidth - view->get_left_margin() - view->get_right_margin() - 2);
          int current = 0, height = 0;
          widget.get_size_request(current, height);
          // Reporting no change ends the cycle: a new size request leads to a new allocation,
          // which brings the handler below back here.
          if (current == width) return std::nullopt;
          return width;
        };
        const auto fit = [&widget](int width) {
          // The height request is read back and passed on, so a block that set its own height
          // keeps it.
          int current = 0, height = 0;
          widget.get_size_request(current, height);
          widget.set_size_request(width, height);
        };
        if (auto* area = dynamic_cast<TextArea*>(view)) {
          // Put into a text already placed (a block inserted or built again): its width is known now.
          if (const auto known = area->knownWidth()) {
            if (const auto width = wanted(*known)) fit(*width);
          }
          area->signalWidthComing().connect(sigc::track_obj(
              [wanted, fit](int viewWidth) {
                if (const auto width = wanted(viewWidth)) fit(*width);
              },
              widget));
        }
        // The slot's captures are const, so the count sits behind a shared pointer to carry over
        // from one allocation to the next.
        auto retries = std::make_shared<int>(0);
        auto kept = std::make_shared<Glib::RefPtr<Gtk::TextChildAnchor>>(anchorOf(*view, widget));
        view->signal_size_allocate().connect(sigc::track_obj(
            [&widget, view, retries, kept, wanted, fit](Gtk::Allocation& allocation) {
              // An anchor deleted from the buffer has no iterator to ask for, so this is checked
              // before the lookup.
              if (const auto& anchor = *kept; anchor && !anchor->get_deleted()) {
                Gdk::Rectangle place;
                view->get_iter_location(view->get_buffer()->get_iter_at_child_anchor(anchor), place);
                int x = 0, y = 0;
                // The anchor's place is in buffer coordinates, which ignore scrolling, so it is
                // converted before it is compared with the block's allocation. A gap of up to 2 px
                // counts as in place.
                view->buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, place.get_x(), place.get_y(), x, y);
                const bool stale = std::abs(widget.get_allocation().get_y() - y) > 2;
                if (!stale) *retries = 0;
                // The block is laid out again on at most three stale passes in a row, with the
                // count at 0, 1 and 2. Only a pass that finds it in place resets the count, so a
                // block that never settles cannot keep the view resizing for ever.
                if (stale && (*retries)++ < 3) {
                  Glib::signal_idle().connect_once(sigc::track_obj([&widget] { widget.queue_resize(); }, widget));
                }
              }
              const auto width = wanted(allocation.get_width());
              if (!width) return;
              Glib::signal_idle().connect_once(sigc::track_obj([fit, width] { fit(*width); }, widget));
            },
            widget));
      },
      widget));
}

std::optional<std::string> embedTypeAt(const richtext::DocumentController& document, std::size_t offset) {
  std::size_t at = 0;
  for (const richtext::Op& op : document.document().ops()) {
    // An op of length zero still counts as one position. After the text "abc" an image stands at
    // 3: offset 3 gives its type, while offset 1 falls inside the text and gives nothing.
    const std::size_t length = std::max<std::size_t>(op.length(), 1);
    if (offset < at + length) {
      if (at == offset && op.isEmbedInsert()) return op.embed->type;
      return std::nullopt;
    }
    at += length;
  }
  return std::nullopt;
}

// The first declaration written exactly as name (the case counts), its value trimmed.
std::optional<std::string> styleValueOf(const std::string& style, const std::string& name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  for (std::size_t start = 0; start <= style.size();) {
    // Without another semicolon find returns npos, and min turns that into the end of the string;
    // start then passes the size and the loop ends.
    const std::size_t end = std::min(style.find(';', start), style.size());
    std::string_view part = std::string_view(style).substr(start, end - start);
    start = end + 1;
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    // The name has to open the declaration: in "max-width: 5px; width: 80%" a search for width
    // skips the first part and finds 80%.
    if (part.substr(0, name.size()) != name) continue;
    part.remove_prefix(name.size());
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    // Only blanks may stand between name and colon, so a longer property that merely begins with
    // the name is passed over.
    if (part.empty() || part.front() != ':') continue;
    part.remove_prefix(1);
    // A declaration that stops at the colon is skipped, while one with only blanks after it ends
    // the search. So "width:;width:5px" gives 5px, and "width: ;width:5px" gives nothing.
    if (part.empty()) continue;
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    while (!part.empty() && blank(part.back())) part.remove_suffix(1);
    if (part.empty()) return std::nullopt;
    return std::string(part);
  }
  return std::nullopt;
}

bool embedInSelection(const richtext::TextSelection& selection, std::size_t offset) {
  return selection.valid() && !selection.isCollapsed() && selection.start() <= offset && offset < selection.end();
}

RichImageEmbed imageEmbedOf(const RichEmbedNode& node, const richtext::TextSelection& selection, bool readOnly) {
  RichImageEmbed image;
  image.src = node.embed.data;
  const auto text = [](const richtext::Attributes& attributes, const char* name) -> std::string {
    const auto it = attributes.find(name);
    if (it == attributes.end() || it->second.is_null()) return "";
    // A value that is not a string is written out as JSON, so the number 300 becomes "300".
    return it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
  };
  const std::string style = text(node.attributes, "style");
  image.width = styleValueOf(style, "width");
  // The style wins over the attribute: a style of "width: 50%" beside a width attribute of 300
  // gives 50%. Height has no such fallback and comes from the style alone.
  if (!image.width) {
    const std::string attribute = text(node.attributes, "width");
    if (!attribute.empty()) image.width = attribute;
  }
  image.height = styleValueOf(style, "height");
  // Alignment belongs to the line the image stands on, so it is read from the line's attributes
  // and not from the embed's.
  image.align = text(node.line, "align");
  image.selected = !readOnly && embedInSelection(selection, node.offset);
  image.offset = node.offset;
  return image;
}

RichTable liveTableFor(const std::string& data) {
  // The caller gets a copy, so changing it does not touch the registered model.
  if (const RichTable* live = richTableRegistry().findFor(data)) return *live;
  // New data, or data an undo put back: the model is made again from it.
  RichTable table = richTableFromJsonText(data).value_or(blankTable());
  richTableRegistry().put(table, data);
  return table;
}

std::vector<RichEmbedBuilder> richEmbedBuilders(const ui::RichEditorTheme& theme, RichEditorController& controller,
                                                RichCellEditorFactory cellEditor, RichBlockHost host) {
  // The functions below copy the theme but hold the controller by reference, so the controller
  // must outlive the returned builders.
  std::vector<RichEmbedBuilder> builders;
  builders.push_back({"image",
                      [theme, &controller](const RichEmbedNode& node, bool readOnly) -> Gtk::Widget* {
                        // The selection is read when the view is built, not when the builders are
                        // made, so the selected flag is right for that moment.
                        return Gtk::make_managed<RichImageEmbedView>(
                            imageEmbedOf(node, controller.documentController().selection(), readOnly), theme,
                            controller, readOnly);
                      },
                      [](const richtext::Embed&) { return translateText("[ảnh]"); }});
  builders.push_back({kRichGalleryEmbed,
                      [theme, &controller](const RichEmbedNode& node, bool readOnly) -> Gtk::Widget* {
                        // Data that cannot be read gives an empty gallery, so the block still gets
                        // a view.
                        return Gtk::make_managed<GalleryBlockView>(
                            RichGallery::parse(node.embed.data).value_or(RichGallery{}), theme, controller, readOnly,
                            node.locate);
                      },
                      [](const richtext::Embed&) { return translateText("[bộ ảnh]"); }});
  builders.push_back({kRichHrEmbed, [theme](const RichEmbedNode&, bool) { return ruleView(theme); },
                      [](const richtext::Embed&) { return std::string(kObjectReplacement); }});
  builders.push_back({kRichRawEmbed,
                      [theme, &controller, host](const RichEmbedNode& node, bool readOnly) -> Gtk::Widget* {
                        return Gtk::make_managed<RawBlockView>(node.embed.data, theme, controller, host, readOnly,
                                                               node.locate);
                      },
                      [](const richtext::Embed& embed) { return rawPlainText(embed.data); }});
  builders.push_back({kRichTableEmbed,
                      [theme, &controller, cellEditor](const RichEmbedNode& node, bool readOnly) -> Gtk::Widget* {
                        auto* view = Gtk::make_managed<RichTableEmbedView>(liveTableFor(node.embed.data), controller,
                                                                           theme, readOnly, cellEditor);
                        // The rule and the gallery make this call while they are constructed; for
                        // the table it is made here.
                        followTextWidth(*view);
                        return view;
                      },
                      [](const richtext::Embed&) { return std::string(kObjectReplacement); }});
  return builders;
}

// The result points into the vector, so it holds only as long as the vector lives and is not
// changed.
const RichEmbedBuilder* builderFor(const std::vector<RichEmbedBuilder>& builders, const std::string& type) {
  for (const RichEmbedBuilder& builder : builders) {
    if (builder.type == type) return &builder;
  }
  return nullptr;
}

std::string richPlainText(const richtext::Delta& document, const std::vector<RichEmbedBuilder>& builders) {
  std::string text;
  for (const richtext::Op& op : document.ops()) {
    if (op.isTextInsert()) {
      text += op.text;
    } else if (op.isEmbedInsert()) {
      // An embed of an unknown type leaves one replacement character, so its place is not lost. A
      // builder's text can be longer than the one position an embed takes in the document: "[ảnh]"
      // has five characters, so offsets after it no longer match the document's.
      const RichEmbedBuilder* builder = builderFor(builders, op.embed->type);
      text += builder ? builder->plainText(*op.embed) : std::string(kObjectReplacement);
    }
  }
  return text;
}

}  // namespace qv::editor
