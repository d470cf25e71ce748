/*
 * Shows a recording's transcript as a searchable list. The panel keeps the segments, the status
 * and the query; a new recording and a change in the search box each update their part and then
 * call refresh(), which works out the matching rows and their colours and chooses between a
 * message and the list. The virtual list holds no segments: its callbacks look them up in the
 * panel by row number, so those arrays must be up to date before the list is reset.
 */
#include "app/calls/recordings/recordings_ui_transcript.h"

#include <glibmm/markup.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>

#include "app/calls/recordings/recordings_ui_pieces.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_recordings.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::calls {
namespace {

using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

constexpr int kDisc = 30;
// Just an estimate for the list: the text wraps, so real rows differ in height.
constexpr int kRowEstimate = 64;

// The speaker's disc: their colour with the name's first letter in white.
class SpeakerDisc : public Gtk::DrawingArea {
 public:
  SpeakerDisc() { set_size_request(kDisc, kDisc); }
  // Takes the first character by its UTF-8 length, not one byte: for "đ" two bytes are passed on
  // and give "Đ". An empty name is handled apart, because stepping to the next character would
  // pass its terminator. Both branches allocate, so a single g_free() serves both.
  void show(const AppColor& colour, const std::string& name) {
    colour_ = colour;
    gchar* upper = name.empty() ? g_strdup("") : g_utf8_strup(name.c_str(), g_utf8_next_char(name.c_str()) - name.c_str());
    letter_ = upper;
    g_free(upper);
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::setSource(cr, colour_);
    cr->arc(kDisc / 2.0, kDisc / 2.0, kDisc / 2.0, 0, 2 * M_PI);
    cr->fill();
    auto layout = create_pango_layout(letter_);
    PangoAttrList* attributes = ui::newFontAttributes(13, 700, ui::kTextFontFamily);
    pango_layout_set_attributes(layout->gobj(), attributes);
    // The layout holds its own reference to the attributes, so this one can go.
    pango_attr_list_unref(attributes);
    int width = 0;
    int height = 0;
    layout->get_pixel_size(width, height);
    ui::setSource(cr, ui::status::white);
    // Centres the letter by its measured size: one 10 px wide and 18 px high starts at 10, 6 in
    // the 30 px disc.
    cr->move_to((kDisc - width) / 2.0, (kDisc - height) / 2.0);
    layout->show_in_cairo_context(cr);
    return true;
  }

 private:
  AppColor colour_ = ui::recordingColour::speakers[0];
  std::string letter_;
};

// A reusable row: the constructor builds what stays the same, and bind() overwrites disc, heading
// and text, so nothing of an earlier segment remains.
class SegmentRow : public Gtk::Box {
 public:
  SegmentRow() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10) {
    set_margin_start(14);
    set_margin_end(14);
    set_margin_top(8);
    set_margin_bottom(8);
    disc_.set_valign(Gtk::ALIGN_START);
    pack_start(disc_, false, false);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    heading_.set_xalign(0);
    heading_.set_ellipsize(Pango::ELLIPSIZE_END);
    column->pack_start(heading_, false, false);
    text_.set_xalign(0);
    text_.set_line_wrap(true);
    text_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text_.set_selectable(true);
    ui::setFont(text_, 13, 400);
    column->pack_start(text_, false, false);
    pack_start(*column, true, true);
  }
  void bind(const TranscriptSegment& segment, int colour) {
    const AppPalette& p = AppPalette::of(*this);
    // The index wraps around the palette, so speakers beyond its length share colours with earlier
    // ones.
    disc_.show(ui::recordingColour::speakers[static_cast<std::size_t>(colour) % ui::recordingColour::speakers.size()],
               segment.shownName);
    // The theme's colours are written into the markup as fixed values, so the heading takes up
    // another theme only when it is bound again. Name and clock are escaped because they are put
    // between tags.
    setRecordingMarkup(heading_,
                       "<span weight=\"bold\" foreground=\"" + p.text.hex() + "\">" +
                           Glib::Markup::escape_text(segment.shownName) + "</span>  <span foreground=\"" +
                           p.muted.hex() + "\">" + Glib::Markup::escape_text(segment.clock) + "</span>",
                       12.5);
    text_.set_text(segment.text);
    ui::setTextColour(text_, p.text);
  }

 private:
  SpeakerDisc disc_;
  Gtk::Label heading_;
  Gtk::Label text_;
};

}  // namespace

TranscriptPanel::TranscriptPanel() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), area_(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_margin_start(14);
  header->set_margin_end(14);
  header->set_margin_top(10);
  header->set_margin_bottom(10);
  header->pack_start(*ui::makeText(translateText("Lời thoại"), 13.5, 700, "qv-fg-text"), false, false);
  ui::SearchBoxLook look;
  look.height = 32;
  searchBox_ = Gtk::make_managed<ui::SearchBox>(translateText("Tìm trong lời thoại…"), "",
                                                [this](const std::string& text) {
                                                  // The query is kept in the panel, so it still
                                                  // filters after show() brings in a newer recording.
                                                  query_ = text;
                                                  refresh();
                                                },
                                                0, look);
  header->pack_start(*searchBox_, true, true);
  pack_start(*header, false, false);
  pack_start(*recordingDivider(Gtk::ORIENTATION_HORIZONTAL), false, false);
  pack_start(area_, true, true);
}

Gtk::Entry& TranscriptPanel::search() { return searchBox_->entry(); }

void TranscriptPanel::show(const Json& recording) {
  segments_ = transcriptSegments(recording);
  status_ = recordingStatus(recording);
  refresh();
}

// replaceArea() destroys the scroller and the list inside it, so list_ is cleared first; refresh()
// would otherwise reset a list that no longer exists.
void TranscriptPanel::showText(const std::string& text) {
  list_ = nullptr;
  auto* label = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  label->set_margin_start(16);
  label->set_margin_end(16);
  replaceArea(label);
}

// shown must be a new widget, not the current child, which is destroyed here. It is shown
// explicitly because the panel may already be on screen.
void TranscriptPanel::replaceArea(Gtk::Widget* shown) {
  // The old one is managed: taken out, it goes.
  if (areaChild_) area_.remove(*areaChild_);
  areaChild_ = shown;
  area_.pack_start(*shown, true, true);
  shown->show_all();
}

void TranscriptPanel::refresh() {
  // shown_ holds indices into segments_, and colours_ runs parallel to shown_. If segments 1 and 3
  // match, row 1 shows segments_[3] in colours_[1].
  shown_ = matchingSegments(segments_, query_);
  colours_ = speakerColourIndices(segments_, shown_);
  // Tested before the matches, so "not found" appears only when there is something to search. The
  // status tells a transcript that is still to come from one that ended up empty.
  if (segments_.empty()) {
    return showText(status_ == "done" || status_ == "failed" ? translateText("Không có lời thoại")
                                                              : translateText("Lời thoại sẽ hiện khi chuyển chữ xong"));
  }
  if (shown_.empty()) return showText(translateText("Không tìm thấy"));
  // The callbacks read the panel's arrays on each call, so an existing list needs only the new row
  // count.
  if (list_) return list_->reset(shown_.size());
  VirtualListRows rows;
  rows.create = [](int) { return Gtk::make_managed<SegmentRow>(); };
  rows.bind = [this](Gtk::Widget& widget, std::size_t row) {
    static_cast<SegmentRow&>(widget).bind(segments_[shown_[row]], colours_[row]);
  };
  rows.estimateHeight = [](std::size_t) { return kRowEstimate; };
  // The id is the segment's index, not its row, so a segment keeps its id while the filter moves
  // it up or down.
  rows.idOf = [this](std::size_t row) { return std::to_string(shown_[row]); };
  list_ = Gtk::make_managed<VirtualList>(shown_.size(), std::move(rows));
  list_->setAccessibleName(translateText("Lời thoại"));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Without horizontal scrolling the rows are held to the panel's width, which makes long lines
  // wrap.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list_);
  replaceArea(scroller);
}

}  // namespace qv::calls
