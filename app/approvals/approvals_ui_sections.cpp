/*
 * Turns one section of server JSON into a tree of GTK widgets. buildApprovalSection reads the
 * section's kind, passes it to the matching builder and puts the result under a caption in a named
 * column. A builder answers null when its section has nothing to show, and that null is passed on,
 * so no lone title is left on screen. Widgets are made managed, so the container they are packed
 * into owns them. The table takes one extra step: once its cells are attached, the grid is given
 * the first cell of each row, and its painting reads the row positions from them.
 */
#include "app/approvals/approvals_ui_sections.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::approvals {

using core::trimmedText;

namespace {

// Breaks between words, and inside a word only when it is too long for the line, so a long code
// without spaces can't force the panel wider. Selectable lets the user copy a value by hand.
Gtk::Label* selectableText(const std::string& text, double size, double lineHeight) {
  auto* label = ui::makeText(text, size, 400, "qv-fg-text");
  ui::setLineHeight(*label, lineHeight);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_selectable(true);
  label->set_xalign(0);
  return label;
}

// Both layouts hold their own copy of rows, captured by value, so neither builder depends on this
// function's locals. The two must show the same rows; a change to one usually belongs in the
// other.
Gtk::Widget* rowsSection(const Json& section) {
  const std::vector<Json> rows = approvalMapsOf(section, "rows");
  if (rows.empty()) return nullptr;
  auto* box = approvalPanel(10, {1, 1, 1, 1}, false);
  auto* layout = Gtk::make_managed<WidthSwitch>([rows](WidthSwitch&) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Dividers stand between rows only: three rows get two.
      if (i > 0) column->pack_start(*buildApprovalDivider(), false, false);
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      row->set_margin_start(12);
      row->set_margin_end(12);
      row->set_margin_top(8);
      row->set_margin_bottom(8);
      auto* label = ui::makeText(approvalField(rows[i], "label"), 11.5, 400, "qv-fg-muted");
      label->set_xalign(0);
      label->set_line_wrap(true);
      row->pack_start(*label, false, false);
      row->pack_start(*selectableText(approvalField(rows[i], "value"), 13, 1.4), false, false);
      column->pack_start(*row, false, false);
    }
    column->set_name("approval-rows-stacked");
    return column;
  });
  layout->from(kRowsSideBySidePx, [rows](WidthSwitch&) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) column->pack_start(*buildApprovalDivider(), false, false);
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      row->set_margin_start(12);
      row->set_margin_end(12);
      row->set_margin_top(8);
      row->set_margin_bottom(8);
      auto* label = ui::makeText(approvalField(rows[i], "label"), 12.5, 400, "qv-fg-muted");
      ui::setLineHeight(*label, 1.4);
      label->set_xalign(0);
      label->set_yalign(0);
      label->set_line_wrap(true);
      label->set_size_request(170, -1);
      // A natural width of one character leaves the 170 px request to decide the label's width, so
      // the values start at the same x in each row. Without it a long label would ask for more
      // room before it wraps.
      label->set_max_width_chars(1);
      row->pack_start(*label, false, false);
      row->pack_start(*selectableText(approvalField(rows[i], "value"), 13, 1.4), true, true);
      column->pack_start(*row, false, false);
    }
    column->set_name("approval-rows-side");
    return column;
  });
  box->content().pack_start(*layout, true, true);
  return box;
}

// Text of nothing but whitespace counts as no content, so the section disappears together with its
// title.
Gtk::Widget* textSection(const Json& section) {
  const std::string text = trimmedText(approvalField(section, "text"));
  if (text.empty()) return nullptr;
  auto* box = approvalPanel(10, {12, 12, 12, 12}, true);
  box->content().pack_start(*selectableText(text, 13, 1.55), false, false);
  return box;
}

// A header cell ignores weight and takes the small muted style. A null value still gives a cell,
// with an empty label, so the row keeps its place in the grid.
Gtk::Widget* tableCell(const Json& value, bool end, int weight, bool header) {
  auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* label = Gtk::make_managed<Gtk::Label>(approvalText(value));
  ui::setFont(*label, header ? 11 : 12.5, header ? 600 : weight);
  ui::setColourClass(*label, header ? "qv-fg-muted" : "qv-fg-text");
  if (!header) {
    // Figures of one width, so the columns of numbers line up.
    PangoAttrList* held = gtk_label_get_attributes(label->gobj());
    // gtk_label_set_attributes replaces the whole list, so the label's present attributes are
    // copied first and the figure feature is added to the copy. The held list belongs to the label
    // and may be null.
    PangoAttrList* attrs = held ? pango_attr_list_copy(held) : pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
    gtk_label_set_attributes(label->gobj(), attrs);
    // The label took its own reference, so the one from the copy or the new list is dropped here.
    pango_attr_list_unref(attrs);
  }
  label->set_xalign(end ? 1 : 0);
  label->set_valign(Gtk::ALIGN_CENTER);
  // Cells keep to one line: in a table that scrolls sideways a wrapped cell would be measured at
  // the scroller's narrowest width and leave its row too tall.
  cell->set_margin_start(10);
  cell->set_margin_end(10);
  cell->pack_start(*label, true, true);
  label->set_margin_top(7);
  label->set_margin_bottom(7);
  return cell;
}

// Needs at least one column and one array row; a footer alone draws nothing. Row entries that
// aren't arrays are skipped.
Gtk::Widget* tableSection(const Json& section) {
  const std::vector<Json> columns = approvalMapsOf(section, "columns");
  std::vector<Json> rows;
  const Json body = section.is_object() ? section.value("rows", Json()) : Json();
  if (body.is_array()) {
    for (const Json& row : body) {
      if (row.is_array()) rows.push_back(row);
    }
  }
  if (columns.empty() || rows.empty()) return nullptr;
  std::vector<bool> end;
  for (const Json& column : columns) end.push_back(approvalField(column, "align") == "end");
  auto* grid = Gtk::make_managed<ApprovalTableGrid>();
  grid->set_name("approval-table");
  std::vector<Gtk::Widget*> firsts;
  int r = 0;
  // Cells match columns by position. A short row is padded with empty cells and surplus cells are
  // ignored: with three columns, ["A", 5] shows "A", "5" and a blank.
  auto addRow = [&](const Json& cells, int weight, bool header) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      Json value = header ? columns[c].value("label", Json()) : (c < cells.size() ? cells[c] : Json());
      Gtk::Widget* cell = tableCell(value, end[c], weight, header);
      // Only start-aligned columns take spare width; end-aligned ones, typically figures, stay as
      // narrow as their content.
      cell->set_hexpand(!end[c]);
      grid->attach(*cell, static_cast<int>(c), r);
      if (c == 0) firsts.push_back(cell);
    }
    ++r;
  };
  // The header's text comes from columns, so the cells passed here are empty. It must be added
  // first, because the grid paints the first recorded row as the header.
  addRow(Json::array(), 600, true);
  for (const Json& row : rows) addRow(row, 400, false);
  const Json footer = section.value("footer", Json());
  const bool hasFooter = footer.is_array();
  if (hasFooter) addRow(footer, 700, false);
  grid->setRows(std::move(firsts), hasFooter);

  auto* box = approvalPanel(10, {1, 1, 1, 1}, false);
  box->content().pack_start(*ui::buildHorizontalScrollArea(grid, 0, ui::HorizontalBar::overContent), true, true);
  const std::string note = trimmedText(approvalField(section, "note"));
  if (note.empty()) return box;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->pack_start(*box, false, false);
  auto* noteLabel = ui::makeText(note, 11.5, 400, "qv-fg-muted");
  noteLabel->set_xalign(0);
  noteLabel->set_line_wrap(true);
  column->pack_start(*noteLabel, false, false);
  return column;
}

// The rail beside one event: the dot in its tone and, but for the last event, the line down.
class TimelineRail : public Gtk::DrawingArea {
 public:
  // The width is fixed; the height is left to the row, so the rail is as tall as the event beside
  // it.
  TimelineRail(std::string tone, bool last) : tone_(std::move(tone)), last_(last) { set_size_request(22, -1); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double cx = 11;
    // The dot is centred at y 9 with radius 5, so it ends at 14, where the line begins.
    if (!last_) {
      ui::setSource(cr, ui::AppPalette::of(*this).border);
      cr->rectangle(cx - 0.75, 14, 1.5, get_allocated_height() - 14);
      cr->fill();
    }
    ui::setSource(cr, approvalToneColor(*this, tone_));
    cr->arc(cx, 9, 5, 0, 2 * G_PI);
    cr->fill();
    return true;
  }

 private:
  std::string tone_;
  bool last_;
};

Gtk::Widget* timelineSection(const Json& section) {
  const std::vector<Json> events = approvalMapsOf(section, "items");
  if (events.empty()) return nullptr;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Json& event = events[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*Gtk::make_managed<TimelineRail>(approvalField(event, "tone"), i + 1 == events.size()), false,
                    false);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // The gap between events is a margin inside the row, not spacing between rows, so the rail's
    // line runs on through it.
    content->set_margin_bottom(12);
    auto* head = Gtk::make_managed<ui::WrapRow>(8, 2);
    head->add(*ui::makeText(approvalField(event, "title"), 13, 600, "qv-fg-text"));
    const std::string at = approvalField(event, "at");
    if (!at.empty()) head->add(*ui::makeText(at, 11.5, 400, "qv-fg-muted"));
    content->pack_start(*head, false, false);
    const std::string subtitle = approvalField(event, "subtitle");
    if (!subtitle.empty()) {
      auto* label = ui::makeText(subtitle, 12.5, 400, "qv-fg-muted");
      label->set_xalign(0);
      label->set_line_wrap(true);
      label->set_margin_top(2);
      content->pack_start(*label, false, false);
    }
    const std::string note = approvalField(event, "note");
    // A blank note gets no panel, but any other note is shown as sent, with its own line breaks
    // and indents.
    if (!trimmedText(note).empty()) {
      auto* box = approvalPanel(8, {10, 6, 10, 6}, true);
      box->set_margin_top(5);
      box->content().pack_start(*selectableText(note, 12.5, 1.45), false, false);
      content->pack_start(*box, false, false);
    }
    row->pack_start(*content, true, true);
    column->pack_start(*row, false, false);
  }
  return column;
}

}  // namespace

// The cells are borrowed: they remain children of the grid and must outlive its painting. Call
// this again whenever rows are replaced.
void ApprovalTableGrid::setRows(std::vector<Gtk::Widget*> firstCells, bool footer) {
  firstCells_ = std::move(firstCells);
  footer_ = footer;
  queue_draw();
}

// Bands and lines are painted before the base class draws, so the cells' text lands on top of
// them.
bool ApprovalTableGrid::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  const Gtk::Allocation own = get_allocation();
  // Allocations share the window's coordinates, so the grid's own y is taken off: a grid at 40
  // with a cell at 70 gives 30.
  auto band = [&](Gtk::Widget* cell, bool fill) {
    const Gtk::Allocation at = cell->get_allocation();
    const double y = at.get_y() - own.get_y();
    if (fill) {
      ui::setSource(cr, ui::panelSurfaceColor(*this));
      cr->rectangle(0, y, width, at.get_height());
      cr->fill();
    }
    return y;
  };
  if (!firstCells_.empty()) band(firstCells_.front(), true);
  // The size check keeps a lone header from being painted a second time as the footer.
  if (footer_ && firstCells_.size() > 1) band(firstCells_.back(), true);
  ui::setSource(cr, approvalBorderColor(*this));
  // Starts at 1, so each row but the header gets a line along its top edge.
  for (std::size_t i = 1; i < firstCells_.size(); ++i) {
    const double y = band(firstCells_[i], false);
    cr->rectangle(0, y, width, 1);
    cr->fill();
  }
  return Gtk::Grid::on_draw(cr);
}

// An unknown kind matches none of the tests and leaves content null.
Gtk::Widget* buildApprovalSection(const Json& section) {
  const std::string kind = approvalField(section, "kind");
  Gtk::Widget* content = nullptr;
  if (kind == "rows") content = rowsSection(section);
  if (kind == "text") content = textSection(section);
  if (kind == "table") content = tableSection(section);
  if (kind == "timeline") content = timelineSection(section);
  if (!content) return nullptr;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("approval-section-" + kind);
  const std::string title = trimmedText(approvalField(section, "title"));
  if (!title.empty()) column->pack_start(*buildApprovalSectionCaption(title), false, false);
  column->pack_start(*content, false, false);
  return column;
}

}  // namespace qv::approvals
