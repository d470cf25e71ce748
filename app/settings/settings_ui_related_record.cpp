/*
 * Turns the JSON description of a record into one bordered card. RelatedRecordCard fills a header
 * from the label, title and status, then a body from the fields, the sections in the order sent
 * and the long texts, and drops the body if nothing went into it. The builders copy the texts they
 * need while they run, so the JSON need not outlive the constructor. RelatedFieldsGrid is the part
 * that rearranges itself later, when its width crosses a limit.
 */
#include "app/settings/settings_ui_related_record.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>

#include "app/chat/cards/cards_actions.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/settings/settings_notification_detail.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::settings {

namespace {

// Used for the side margins of header and body and also handed to RelatedFieldsGrid, which adds it
// back to its own width; margin and argument must stay the same number.
constexpr int kCardPadding = 16;
constexpr ui::AppColor kDone = ui::recordTone::success;
constexpr ui::AppColor kRejected = ui::recordTone::danger;
constexpr ui::AppColor kPending = ui::recordTone::warning;

// An absent key is read as a null Json and so takes the same path as an explicit null. Anything
// but an object gives an empty string.
std::string textOf(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : std::string();
}

// Returns the object entries of the list under key, in their order. A value that is no array gives
// an empty result and other entries are dropped, so callers can look up keys in what they get
// without checking its type again.
std::vector<Json> mapsUnder(const Json& map, const char* key) {
  std::vector<Json> maps;
  const Json list = map.value(key, Json());
  if (!list.is_array()) return maps;
  for (const Json& entry : list) {
    if (entry.is_object()) maps.push_back(entry);
  }
  return maps;
}

// The value can be selected for copying, the label cannot. Expanding sideways lets the field fill
// its grid cell.
Gtk::Widget* buildField(const Json& field) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box->set_hexpand(true);
  box->pack_start(*wrappedText(textOf(field, "label"), 11.5, 400, "qv-fg-muted", false), false, false);
  box->pack_start(*wrappedText(textOf(field, "value"), 13, 500, "qv-fg-text", true), false, false);
  return box;
}

// Same pairing as buildField, but the value stands in a tinted box of its own and takes the full
// width of the body, which suits text of several lines.
Gtk::Widget* buildLongText(const Json& entry) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  box->pack_start(*wrappedText(textOf(entry, "label"), 11.5, 400, "qv-fg-muted", false), false, false);
  auto* value = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), {0, 0, 0, 0}, 0, 10}; },
      ui::Padding{12, 10, 12, 10});
  value->content().pack_start(*wrappedText(textOf(entry, "value"), 13, 400, "qv-fg-text", true), false, false);
  box->pack_start(*value, false, false);
  return box;
}

// One line of a table: the first cell takes 5 shares and sits left, the others 2 and sit right.
Gtk::Widget* buildTableLine(const std::vector<std::string>& cells, bool heading) {
  auto* line = Gtk::make_managed<Gtk::Grid>();
  // Every line is a grid of its own, so headings and rows line up only because each uses equal
  // units, the same spacing and the same spans. A row with fewer or more cells than the headings
  // divides its width differently.
  line->set_column_homogeneous(true);
  line->set_column_spacing(8);
  line->set_margin_start(12);
  line->set_margin_end(12);
  line->set_margin_top(8);
  line->set_margin_bottom(8);
  int column = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* cell = ui::makeText(cells[i], heading ? 11.5 : 13, heading ? 500 : 400, heading ? "qv-fg-muted" : "qv-fg-text");
    cell->set_line_wrap(true);
    cell->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    cell->set_xalign(i == 0 ? 0 : 1);
    // Three cells take 5, 2 and 2 units and start at columns 0, 5 and 7, so the first gets five
    // ninths of the line.
    const int span = i == 0 ? 5 : 2;
    line->attach(*cell, column, 0, span, 1);
    column += span;
  }
  return line;
}

// Draws the mark at the left of a step: a filled disc with a tick for done, one with a cross for
// rejected, a ring for pending. Another state leaves the place of the mark blank, yet the
// connector to the next step is still drawn unless the step is the last.
class StepMarker : public Gtk::DrawingArea {
 public:
  StepMarker(std::string state, bool last) : state_(std::move(state)), last_(last) {
    set_size_request(16, 16);
    // Lets the marker grow with the texts beside it, which gives the connector its length.
    set_vexpand(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double cx = 8, cy = 10, r = 8;
    if (!last_) {
      cr->set_source_rgba(palette.border.r, palette.border.g, palette.border.b, palette.border.a);
      // The connector starts 2 px below the disc, at 10 + 8 + 2 = 20, and runs to the bottom of
      // the widget: 30 px long in a height of 50. Its 1 px width from 7.5 is centred on the disc's
      // middle at 8.
      cr->rectangle(7.5, cy + r + 2, 1, get_allocated_height() - (cy + r + 2));
      cr->fill();
    }
    const auto circle = [&](double radius) { cr->arc(cx, cy, radius, 0, 2 * M_PI); };
    if (state_ == "done" || state_ == "rejected") {
      const ui::AppColor fill = state_ == "done" ? kDone : kRejected;
      cr->set_source_rgba(fill.r, fill.g, fill.b, fill.a);
      circle(r);
      cr->fill();
      cr->set_source_rgba(ui::status::white.r, ui::status::white.g, ui::status::white.b, 1);
      cr->set_line_width(1.8);
      if (state_ == "done") {
        cr->move_to(cx - 3.5, cy);
        cr->line_to(cx - 1, cy + 2.5);
        cr->line_to(cx + 3.5, cy - 2.5);
      } else {
        cr->move_to(cx - 3, cy - 3);
        cr->line_to(cx + 3, cy + 3);
        cr->move_to(cx + 3, cy - 3);
        cr->line_to(cx - 3, cy + 3);
      }
      cr->stroke();
    } else if (state_ == "pending") {
      cr->set_source_rgba(kPending.r, kPending.g, kPending.b, kPending.a);
      cr->set_line_width(2);
      // A 2 px stroke reaches 1 px to each side of its path, so radius 7 gives the ring the same
      // outer edge, 8, as the filled discs.
      circle(r - 1);
      cr->stroke();
    }
    return true;
  }

 private:
  std::string state_;
  bool last_;
};

Gtk::Widget* buildCaption(const std::string& text) {
  auto* caption = ui::makeText(text, 11.5, 500, "qv-fg-muted");
  caption->set_xalign(0);
  return caption;
}

}  // namespace

Gtk::Label* wrappedText(const std::string& text, double px, int weight, const char* colourClass, bool selectable) {
  auto* label = ui::makeText(text, px, weight, colourClass);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_selectable(selectable);
  return label;
}

// Tones are matched exactly, case included. An empty or unknown tone falls to neutral, so a status
// without one still gets a readable badge.
ui::AppColor relatedToneColour(const std::string& tone) {
  if (tone == "success") return ui::recordTone::success;
  if (tone == "warning") return ui::recordTone::warning;
  if (tone == "danger") return ui::recordTone::danger;
  if (tone == "info") return ui::recordTone::info;
  return ui::recordTone::neutral;
}

Gtk::Widget* buildRelatedStatusBadge(const Json& status) {
  const ui::AppColor colour = relatedToneColour(textOf(status, "tone"));
  // The code stands in only where the status has no label key at all.
  const std::string label = status.contains("label") ? textOf(status, "label") : textOf(status, "code");
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.12), {0, 0, 0, 0}, 0, 10}; },
      ui::Padding{10, 3, 10, 3});
  pill->content().pack_start(*ui::makeColouredText(label, 12, 500, colour), false, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  setAccessible(*pill, label, AccessibleRole::label);
  return pill;
}

// Builds caption, heading band, rows and footer inside one frame. Each part is checked for being
// an array before it is walked, so a missing one adds no lines of its own.
Gtk::Widget* buildRelatedTableSection(const Json& section) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->pack_start(*buildCaption(textOf(section, "label")), false, false);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; }, ui::Padding{1, 1, 1, 1});
  std::vector<std::string> headings;
  const Json columns = section.value("columns", Json());
  if (columns.is_array()) {
    for (const Json& column : columns) headings.push_back(jsonTextForm(column));
  }
  auto* head = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.06), {0, 0, 0, 0}, 0, 9}; });
  head->content().pack_start(*buildTableLine(headings, true), false, false);
  frame->content().pack_start(*head, false, false);
  const Json rows = section.value("rows", Json());
  if (rows.is_array()) {
    for (const Json& row : rows) {
      // Tested before the divider is added, so a skipped row does not leave two dividers in a row.
      if (!row.is_array()) continue;
      std::vector<std::string> cells;
      for (const Json& cell : row) cells.push_back(jsonTextForm(cell));
      frame->content().pack_start(*ui::buildDivider(), false, false);
      frame->content().pack_start(*buildTableLine(cells, false), false, false);
    }
  }
  std::vector<std::pair<std::string, std::string>> footer;
  const Json footerLines = section.value("footer", Json());
  if (footerLines.is_array()) {
    for (const Json& line : footerLines) {
      // A footer line is a pair of label and value; shorter entries are dropped and elements past
      // the second ignored.
      if (line.is_array() && line.size() >= 2) footer.emplace_back(jsonTextForm(line[0]), jsonTextForm(line[1]));
    }
  }
  // The pairs are gathered first so that the divider and the block appear only when at least one
  // is usable, and so that the last one is known below.
  if (!footer.empty()) {
    frame->content().pack_start(*ui::buildDivider(), false, false);
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    block->set_margin_start(12);
    block->set_margin_end(12);
    block->set_margin_top(8);
    block->set_margin_bottom(8);
    for (std::size_t i = 0; i < footer.size(); ++i) {
      // The last pair is taken as the total and stands out in size and weight. A single pair is
      // therefore shown as a total.
      const bool total = i + 1 == footer.size();
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto* label = ui::makeText(footer[i].first, 12.5, 400, total ? "qv-fg-text" : "qv-fg-muted");
      label->set_xalign(0);
      line->pack_start(*label, true, true);
      line->pack_start(*ui::makeText(footer[i].second, total ? 14 : 12.5, total ? 600 : 400, "qv-fg-text"), false,
                       false);
      block->pack_start(*line, false, false);
    }
    frame->content().pack_start(*block, false, false);
  }
  box->pack_start(*frame, false, false);
  return box;
}

Gtk::Widget* buildRelatedStepsSection(const Json& section) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->pack_start(*buildCaption(textOf(section, "label")), false, false);
  const std::vector<Json> steps = mapsUnder(section, "steps");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& step = steps[i];
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // The count is taken after mapsUnder has dropped unusable entries, so the marker without a
    // connector is on the last step shown.
    line->pack_start(*Gtk::make_managed<StepMarker>(textOf(step, "state"), i + 1 == steps.size()), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // The margin belongs to the line's height, so the marker beside the texts stretches over it
    // and its connector runs on towards the next step.
    texts->set_margin_bottom(10);
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    top->pack_start(*wrappedText(textOf(step, "label"), 13, 500, "qv-fg-text", false), true, true);
    if (!textOf(step, "time").empty()) top->pack_start(*ui::makeText(textOf(step, "time"), 11.5, 400, "qv-fg-muted"), false, false);
    texts->pack_start(*top, false, false);
    texts->pack_start(*wrappedText(textOf(step, "value"), 12.5, 400, "qv-fg-muted", true), false, false);
    if (!textOf(step, "note").empty()) {
      auto* note = wrappedText("“" + textOf(step, "note") + "”", 12.5, 400, "qv-fg-muted", true);
      // The note is escaped because it is free text put into markup: “a < b” has to become “a &lt;
      // b”, or Pango would reject the string.
      note->set_markup("<i>" + Glib::Markup::escape_text(note->get_text()) + "</i>");
      texts->pack_start(*note, false, false);
    }
    line->pack_start(*texts, true, true);
    box->pack_start(*line, false, false);
  }
  return box;
}

// Takes widgets that have no parent yet and lays them out in one column; the real width is known
// only at the first allocation, which may then ask for two.
RelatedFieldsGrid::RelatedFieldsGrid(std::vector<Gtk::Widget*> fields, int cardPadding)
    : fields_(std::move(fields)), cardPadding_(cardPadding) {
  set_column_spacing(16);
  set_row_spacing(10);
  set_column_homogeneous(true);
  place(1);
}

void RelatedFieldsGrid::place(int columns) {
  // columns_ starts at 0, so the constructor's call passes this test, while a repeated request for
  // the current layout costs nothing.
  if (columns == columns_) return;
  columns_ = columns;
  // Kept alive across the move: taking a widget out of its container would destroy it.
  std::vector<Gtk::Widget*> moved;
  for (Gtk::Widget* field : fields_) {
    // On the first call no field has been attached yet, so there is nothing to remove or to hold a
    // reference on.
    if (!field->get_parent()) continue;
    field->reference();
    remove(*field);
    moved.push_back(field);
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Fills line by line: with two columns, field 3 goes to column 1 of row 1; with one column, to
    // column 0 of row 3.
    attach(*fields_[i], static_cast<int>(i) % columns, static_cast<int>(i) / columns, 1, 1);
  }
  for (Gtk::Widget* field : moved) field->unreference();
  show_all();
}

void RelatedFieldsGrid::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Grid::on_size_allocate(allocation);
  // The limit is given for the card, so the padding on both sides is added back: a grid of 488 px
  // counts as 520 and gets two columns, one of 487 px counts as 519 and gets one.
  const int wanted = allocation.get_width() + 2 * cardPadding_ >= kRelatedTwoFieldsFrom ? 2 : 1;
  // The move is scheduled rather than done here, since taking out and attaching children during an
  // allocation would ask for a new layout in the middle of the current one.
  if (wanted != columns_) relayout_.schedule([this, wanted] { place(wanted); });
}

RelatedRecordCard::RelatedRecordCard(const Json& related, ui::AppColor tone) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 14}; },
      ui::Padding{1, 1, 1, 1});
  pack_start(*card, false, false);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_margin_start(kCardPadding);
  header->set_margin_end(kCardPadding);
  header->set_margin_top(12);
  header->set_margin_bottom(12);
  auto* bar = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [tone](const ui::AppPalette&) { return ui::BoxDecoration{tone, tone, 0, 2}; });
  bar->set_size_request(4, 28);
  // Centred so that the bar keeps its 28 px instead of stretching beside a title of several lines.
  bar->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*bar, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // "Chi tiết" is the fixed caption of a record without a label (absent, null or empty), shown as written.
  const std::string label = textOf(related, "label");
  const std::string caption = label.empty() ? std::string("Chi tiết") : label;
  titles->pack_start(*buildCaption(caption), false, false);
  const std::string title = textOf(related, "title");
  if (!title.empty()) {
    auto* titleLabel = wrappedText(title, 15, 500, "qv-fg-text", false);
    // The line limit works together with the ellipsis: a wrapped title is cut after its fourth
    // line.
    titleLabel->set_lines(4);
    titleLabel->set_ellipsize(Pango::ELLIPSIZE_END);
    titles->pack_start(*titleLabel, false, false);
  }
  header->pack_start(*titles, true, true);
  const Json status = related.value("status", Json());
  if (status.is_object()) header->pack_start(*buildRelatedStatusBadge(status), false, false);
  // The button and the note exclude each other, and a record that is neither an open task nor
  // missing gets neither.
  if (relatedIsOpenTask(related)) {
    auto* open = ui::buildCompactActionButton(ui::translateText("Mở công việc"), {}, false, ui::glyph::tasks);
    // Copied out because related is only borrowed for the constructor, while the click comes
    // later.
    const std::string id = relatedId(related);
    open->signal_clicked().connect([this, id] {
      // Looked up at the click, as the card has no parent during construction and so no scope
      // around it to find.
      Scope* scope = scopeAround(*this);
      if (!scope) return;
      // The task is chosen before the section changes, so what reacts to the new section can
      // already read the selection. An empty id clears the selection.
      scope->set(cards::selectedTaskIdProvider, id.empty() ? std::nullopt : std::optional<std::string>(id));
      scope->set(chat::currentSectionProvider, core::NavSection::tasks);
    });
    open->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*open, false, false);
  } else if (relatedIsMissing(related)) {
    auto* gone = ui::makeText(ui::translateText("Đã bị xoá hoặc không còn quyền xem"), 12, 400, "qv-fg-muted");
    gone->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*gone, false, false);
  }
  card->content().pack_start(*header, false, false);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  body->set_margin_start(kCardPadding);
  body->set_margin_end(kCardPadding);
  body->set_margin_top(14);
  body->set_margin_bottom(16);
  std::vector<Gtk::Widget*> fields;
  for (const Json& field : mapsUnder(related, "fields")) fields.push_back(buildField(field));
  // No grid is made for an empty list; an empty one would count as a child and defeat the test for
  // an empty body below.
  if (!fields.empty()) body->pack_start(*Gtk::make_managed<RelatedFieldsGrid>(std::move(fields), kCardPadding), false, false);
  for (const Json& section : mapsUnder(related, "sections")) {
    // A section without a kind compares as null and matches neither name, so it is left out, as is
    // one of an unknown kind.
    const Json kind = section.value("kind", Json());
    if (kind == Json("table")) body->pack_start(*buildRelatedTableSection(section), false, false);
    if (kind == Json("steps")) body->pack_start(*buildRelatedStepsSection(section), false, false);
  }
  for (const Json& text : mapsUnder(related, "texts")) body->pack_start(*buildLongText(text), false, false);
  // A record with nothing below its header ends with the header, without an empty band.
  if (body->get_children().empty()) {
    // A managed widget is freed by its container, and this one was never put in any, so it has to
    // be deleted by hand.
    delete body;
  } else {
    card->content().pack_start(*ui::buildDivider(), false, false);
    card->content().pack_start(*body, false, false);
  }
  // Caption is never empty, thanks to its fixed fallback, so the card has an accessible name even
  // without a title.
  setAccessible(*this, title.empty() ? caption : title, AccessibleRole::panel);
}

}  // namespace qv::settings
