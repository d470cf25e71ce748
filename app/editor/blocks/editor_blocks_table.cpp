/*
 * Shows a table of the document as a grid of cell editors, with a strip of tools above it while
 * one of its cells is edited. Each cell has its own RichEditorController, kept by table id outside
 * the view, so a rebuilt view finds the same cell documents. Focus in an editor sets the shared
 * activeTableCell, which brings up the strip and the cell's frame; typing goes back into table_
 * and the registry through onCellEdited. Tools that change the shape drop the kept controllers,
 * rebuild the grid, and store the table last, because storing may replace the view.
 */
#include "app/editor/blocks/editor_blocks_table.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/popover.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_table_ops.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_text_area.h"

namespace qv::editor {
namespace {

using core::translateText;

constexpr int kToolSide = 28;
constexpr double kToolGlyph = 16;
constexpr int kTooltipMs = 350;
constexpr double kTableFrameWidth = 1.6;
constexpr int kWeightScale = 1000;
const ui::AppColor kDeleteRed = ui::status::loss;

// Cell controllers by table id, then by row and index, kept beyond the views of the table.
using CellControllers = std::vector<std::vector<std::shared_ptr<RichEditorController>>>;
// One map for the whole program, filled by cellController. An entry stays until
// forgetTableCellControllers erases it.
std::map<std::string, CellControllers>& cellControllers() {
  static std::map<std::string, CellControllers> kept;
  return kept;
}

// The cell a structural tool leaves the keys in, by table id, taken by the view shown next: the
// tool rebuilds the table, and often the view with it.
std::map<std::string, std::pair<int, int>>& cellsToRefocus() {
  static std::map<std::string, std::pair<int, int>> pending;
  return pending;
}

// One drawn position of the table: its background, its lines and the frame of the edited cell.
// Without a window of its own: a table holds hundreds of them.
class TableCellBox : public Gtk::Box {
 public:
  // Every position draws its right and bottom lines; left is set for the first position of a row
  // and top for the first row. Neighbours therefore share one line instead of drawing two side by
  // side.
  struct Look {
    std::optional<ui::AppColor> background;
    ui::AppColor line;
    bool left = false;
    bool top = false;
  };
  TableCellBox(Look look, std::function<bool()> active, ui::AppColor accent)
      : look_(look), active_(std::move(active)), accent_(accent) {}
  void add(Gtk::Widget& child) { pack_start(child, Gtk::PACK_EXPAND_WIDGET); }

 protected:
  // The cell's editor takes the press; the surrounding text must not end the editing.
  bool on_button_press_event(GdkEventButton*) override { return true; }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    if (look_.background) {
      ui::setSource(cr, *look_.background);
      cr->rectangle(0, 0, w, h);
      cr->fill();
    }
    Gtk::Box::on_draw(cr);
    ui::setSource(cr, look_.line);
    // All the lines go into one path and one fill, so a translucent colour is not laid twice where
    // they cross at the corners.
    cr->rectangle(w - 1, 0, 1, h);
    cr->rectangle(0, h - 1, w, 1);
    if (look_.left) cr->rectangle(0, 0, 1, h);
    if (look_.top) cr->rectangle(0, 0, w, 1);
    cr->fill();
    // Asked at each draw, so a redraw is enough to move the frame from cell to cell. Covered
    // positions pass no function and never get one.
    if (active_ && active_()) {
      ui::setSource(cr, accent_);
      cr->set_line_width(kTableFrameWidth);
      // Inset by half the stroke, 0.8 px of 1.6, so the whole frame stays inside the cell.
      cr->rectangle(kTableFrameWidth / 2, kTableFrameWidth / 2, w - kTableFrameWidth, h - kTableFrameWidth);
      cr->stroke();
    }
    return true;
  }

 private:
  Look look_;
  std::function<bool()> active_;
  ui::AppColor accent_;
};

// A 28 px tool of the strip: its glyph, its label as a tooltip, shown active or disabled.
class TableTool : public Gtk::EventBox {
 public:
  TableTool(RichIcon icon, const std::string& label, const ui::RichEditorTheme& theme, std::function<void()> action,
            bool active = false, std::optional<ui::AppColor> colour = std::nullopt)
      : glyph_(richIconGlyph(icon)), theme_(theme), action_(std::move(action)), active_(active), colour_(colour) {
    set_visible_window(false);
    set_size_request(kToolSide, kToolSide);
    setAccessible(*this, label, AccessibleRole::pushButton);
    ui::setDelayedTooltip(*this, label, kTooltipMs);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    // An empty action is how a caller asks for a disabled tool: it takes no input here and is
    // drawn faint in on_draw.
    set_sensitive(static_cast<bool>(action_));
  }
  // Runs the action at once, whereas a release of the mouse button leaves it to the idle loop.
  void press() {
    if (action_) action_();
  }
  bool isActive() const { return active_; }

 protected:
  bool on_button_press_event(GdkEventButton*) override { return true; }
  bool on_button_release_event(GdkEventButton* event) override {
    if (event->button != 1) return false;
    // The action may rebuild the strip and destroy this tool.
    auto action = action_;
    if (action) Glib::signal_idle().connect_once([action] { action(); });
    return true;
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    if (active_) {
      ui::setSource(cr, theme_.accent.withOpacity(0.16));
      ui::roundedRect(cr, 0, 0, w, h, 6);
      cr->fill();
    }
    // The later lines win: a disabled tool is faint even if it is active or has its own colour,
    // and an active one takes the accent over its own colour.
    ui::AppColor glyph = colour_.value_or(theme_.text.withOpacity(0.9));
    if (active_) glyph = theme_.accent;
    if (!action_) glyph = theme_.muted.withOpacity(0.5);
    ui::drawCentredIcon(*this, cr, glyph_, w / 2, h / 2, kToolGlyph, glyph);
    return true;
  }

 private:
  char32_t glyph_;
  ui::RichEditorTheme theme_;
  std::function<void()> action_;
  bool active_;
  std::optional<ui::AppColor> colour_;
};

Gtk::Widget* divider(const ui::RichEditorTheme& theme) {
  auto* line = Gtk::make_managed<Gtk::EventBox>();
  line->set_visible_window(false);
  line->set_size_request(9, kToolSide);
  const ui::AppColor colour = theme.border;
  line->signal_draw().connect([line, colour](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, colour);
    cr->rectangle(4, (line->get_allocated_height() - 16) / 2.0, 1, 16);
    cr->fill();
    return true;
  });
  return line;
}

// A swatch of 16 px, empty for no colour.
Gtk::Widget* swatch(const std::optional<ui::AppColor>& colour) {
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->set_visible_window(false);
  box->set_size_request(16, 16);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->signal_draw().connect([colour](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::roundedRect(cr, 0.5, 0.5, 15, 15, 4);
    if (colour) {
      ui::setSource(cr, *colour);
      cr->fill_preserve();
    }
    ui::setSource(cr, ui::status::black.withOpacity(0.2));
    cr->set_line_width(1);
    cr->stroke();
    return true;
  });
  return box;
}

// Weighs the channels by how bright they look. The weights add up to 1, so white gives 1, pure
// green 0.7152 and pure blue 0.0722.
double luminanceOf(const ui::AppColor& colour) {
  return 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b;
}

// Turns a share into the whole number weight that FlexRow is given: 1 of 3 becomes 333. The
// minimum of 1 keeps a very narrow column from vanishing. The total must not be zero; buildGrid
// sees to that.
int scaledWeight(double weight, double total) {
  return std::max(1, static_cast<int>(std::lround(weight / total * kWeightScale)));
}

}  // namespace

std::vector<TableCellColour> tableCellColours() {
  return {
      {translateText("Không màu"), std::nullopt},
      {translateText("Xám nhạt"), std::string(ui::richBlock::cellGrey)},
      {translateText("Xanh nhạt"), std::string(ui::richBlock::cellBlue)},
      {translateText("Xanh lá nhạt"), std::string(ui::richBlock::cellGreen)},
      {translateText("Vàng nhạt"), std::string(ui::richBlock::cellYellow)},
      {translateText("Cam nhạt"), std::string(ui::richBlock::cellOrange)},
      {translateText("Hồng nhạt"), std::string(ui::richBlock::cellPink)},
      {translateText("Tím nhạt"), std::string(ui::richBlock::cellPurple)},
  };
}

// Drops only the map's share of the controllers. A view on screen still holds its own through
// heldCells_, so its editors keep valid documents until its grid is removed.
void forgetTableCellControllers(const std::string& tableId) { cellControllers().erase(tableId); }

RichTableEmbedView::RichTableEmbedView(RichTable table, RichEditorController& controller, ui::RichEditorTheme theme,
                                       bool readOnly, RichCellEditorFactory cellEditor)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      table_(std::move(table)),
      controller_(controller),
      theme_(theme),
      readOnly_(readOnly),
      cellEditor_(std::move(cellEditor)) {
  set_name("rich-table");
  set_margin_top(6);
  set_margin_bottom(6);
  pack_start(toolbar_, Gtk::PACK_SHRINK);
  pack_start(grid_, Gtk::PACK_SHRINK);
  controller_.addEmbedContext(this);
  buildGrid();
  // Noted before the strip is built, so that onActiveChanged can later tell whether anything
  // changed for this table.
  shownActive_ = activeCell();
  buildToolbar();
  activeListener_ = controller_.activeTableCell.listen([this](const std::optional<TableCellFocus>&) { onActiveChanged(); });
  // A view built again while one of its cells is edited gives that cell the keys back.
  signal_map().connect([this, alive = std::weak_ptr<bool>(alive_)] {
    Glib::signal_idle().connect_once([this, alive] {
      // The idle call may come after the view is destroyed. The weak pointer has then expired, and
      // nothing of the view may be touched.
      if (alive.expired()) return;
      if (const auto active = activeCell()) {
        // The explicit this is needed: the constructor's parameter of the same name hides the
        // method.
        if (Gtk::Widget* editor = this->cellEditor(active->row, active->cell); editor && !editor->has_focus()) {
          editor->grab_focus();
        }
      }
      refocusPendingCell();
    });
  });
}

void RichTableEmbedView::refocusPendingCell() {
  auto& pending = cellsToRefocus();
  const auto found = pending.find(table_.id);
  // A read-only or empty view leaves the entry pending, so another view of the same table can
  // still take it.
  if (found == pending.end() || readOnly_ || table_.rows.empty()) return;
  // The noted place may no longer exist. After the last of three rows is deleted, row 2 is noted
  // but only rows 0 and 1 are left, so row 1 gets the keys.
  const int row = std::clamp(found->second.first, 0, static_cast<int>(table_.rows.size()) - 1);
  const int cells = static_cast<int>(table_.rows[static_cast<std::size_t>(row)].cells.size());
  // The inner maximum keeps the upper bound from falling to -1 in a row without cells, which clamp
  // does not allow. Index 0 then finds no editor.
  const int index = std::clamp(found->second.second, 0, std::max(cells - 1, 0));
  // Erased before the focus moves, so whatever the focus sets off finds nothing pending, and the
  // cell is taken only once.
  pending.erase(found);
  // Focus makes the cell the edited one again, with its new document.
  if (Gtk::Widget* editor = cellEditor(row, index)) editor->grab_focus();
}

RichTableEmbedView::~RichTableEmbedView() {
  *alive_ = false;
  controller_.removeEmbedContext(this);
  removeGrid();
}

// The order matters. Subscriptions go first, so that taking the editors down cannot report edits;
// the controllers go last, because the editors and their focus handlers refer to them without
// owning them.
void RichTableEmbedView::removeGrid() {
  cellSubscriptions_.clear();
  for (Gtk::Widget* child : grid_.get_children()) grid_.remove(*child);
  editors_.clear();
  heldCells_.clear();
}

// True only directly inside a TextArea that does not know its width yet. Under any other parent,
// or none, the table is laid out at once.
bool RichTableEmbedView::waitsForWidth() const {
  const auto* area = dynamic_cast<const TextArea*>(get_parent());
  return area != nullptr && !area->knownWidth();
}

// A text area lays out its lines once before it knows its own width, giving the block a sliver;
// it tells its width before it places the block again. Laid out at that sliver, every cell would
// wrap letter by letter only to be laid out again a moment later: until then only the table's own
// place is taken. The cells are shown once placed, as a text view shown before it has a width
// lays out its line at none.
void RichTableEmbedView::on_parent_changed(Gtk::Widget* previous) {
  Gtk::Box::on_parent_changed(previous);
  grid_.set_child_visible(!waitsForWidth());
}

void RichTableEmbedView::on_size_allocate(Gtk::Allocation& allocation) {
  if (waitsForWidth()) {
    // Records the place without passing it on to the strip or the grid, so no cell is laid out at
    // the provisional width.
    set_allocation(allocation);
    return;
  }
  Gtk::Box::on_size_allocate(allocation);
  // Undoes the hiding of on_parent_changed at the first allocation with a known width, after the
  // grid has been given its place.
  if (!grid_.get_child_visible()) grid_.set_child_visible(true);
}

// Checks the shared focus against this table: another table's cell, or a row or cell that no
// longer exists, counts as none. Callers can therefore index table_ with the result without
// checking again.
std::optional<TableCellFocus> RichTableEmbedView::activeCell() const {
  const std::optional<TableCellFocus>& active = controller_.activeTableCell.value();
  if (!active || active->tableId != table_.id) return std::nullopt;
  if (active->row < 0 || active->row >= static_cast<int>(table_.rows.size())) return std::nullopt;
  const auto& cells = table_.rows[static_cast<std::size_t>(active->row)].cells;
  if (active->cell < 0 || active->cell >= static_cast<int>(cells.size())) return std::nullopt;
  return active;
}

std::shared_ptr<RichEditorController> RichTableEmbedView::cellController(int row, int index) {
  CellControllers& kept = cellControllers()[table_.id];
  // A table of another shape than the kept editors (changed in another editor, or undone) starts
  // them again from its model.
  bool fits = kept.size() == table_.rows.size();
  // Compares the number of cells row by row and stops at the first difference. Two rows of three
  // cells against a model with three and two cells do not fit, and all the controllers are
  // dropped, not just those of the changed row.
  for (std::size_t r = 0; fits && r < kept.size(); ++r) fits = kept[r].size() == table_.rows[r].cells.size();
  if (!fits) {
    kept.assign(table_.rows.size(), {});
    for (std::size_t r = 0; r < kept.size(); ++r) kept[r].resize(table_.rows[r].cells.size());
  }
  auto& slot = kept[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
  // Made on first use. From then on the kept controller is returned as it is and cell.html is not
  // read again, so an operation that rearranges cells must forget the controllers first.
  if (!slot) {
    const RichTableCell& cell = table_.rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(index)];
    slot = std::make_shared<RichEditorController>(cell.html);
    const std::optional<std::string> align = cell.style.get("text-align");
    // The alignment is read from the cell's style and laid over the whole new document. Left, or a
    // value not named here, needs no format.
    if (align && (*align == "center" || *align == "right" || *align == "justify")) {
      richtext::DocumentController& document = slot->documentController();
      document.formatText(0, document.length(), "align", *align);
    }
  }
  return slot;
}

// Without borders a reader sees no lines at all, while an editor still gets faint ones that show
// where the cells are.
ui::AppColor RichTableEmbedView::lineColour() const {
  if (tableIsBordered(table_)) return theme_.text.withOpacity(theme_.isDark() ? 0.35 : 0.45);
  return readOnly_ ? ui::status::clear : theme_.border.withOpacity(0.9);
}

// Rebuilds each row as a FlexRow whose weights come from the columns. The controllers are taken
// from the kept ones, so a rebuild that leaves the shape alone keeps the cells' documents.
void RichTableEmbedView::buildGrid() {
  removeGrid();
  editors_.assign(table_.rows.size(), {});
  const auto grid = table_.grid();
  const std::vector<double> weights = tableColumnWeights(table_);
  const int columns = static_cast<int>(weights.size());
  double total = 0;
  for (double weight : weights) total += weight;
  // Keeps the divisions by the total valid when no column has a weight.
  if (total <= 0) total = 1;
  const ui::AppColor line = lineColour();
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  for (std::size_t r = 0; r < grid.size(); ++r) {
    editors_[r].assign(table_.rows[r].cells.size(), nullptr);
    auto* row = Gtk::make_managed<ui::FlexRow>(0);
    bool first = true;
    for (const RichTableSlot& slot : grid[r]) {
      const int span =
          slot.covered ? 1 : table_.rows[r].cells[static_cast<std::size_t>(slot.cell)].colspan;
      double share = 0;
      // A cell takes the weights of all the columns it spans. With weights 1, 2 and 1, a first
      // cell of colspan 2 gets 3 of 4, or 750, and the cell after it 250. The end is capped at the
      // last column, since a span may reach beyond it.
      for (int c = slot.column; c < std::min(slot.column + span, columns); ++c) share += weights[static_cast<std::size_t>(c)];
      // A position without any weight gets the average column instead: a total of 4 over 2 columns
      // gives 2.
      if (share <= 0) share = total / std::max(columns, 1);
      TableCellBox::Look look{std::nullopt, line, first, r == 0};
      first = false;
      if (slot.covered) {
        auto* empty = Gtk::make_managed<TableCellBox>(look, nullptr, theme_.accent);
        empty->set_size_request(-1, 24);
        row->append(*empty, scaledWeight(share, total));
        // A covered position is only drawn. It gets no controller and no entry in editors_, which
        // is indexed by cell and not by column.
        continue;
      }
      const int index = slot.cell;
      const RichTableCell& cell = table_.rows[r].cells[static_cast<std::size_t>(index)];
      look.background = parseCssColor(cellBackground(cell).value_or(""));
      // A header's tint gives way to a background set on the cell itself.
      if (!look.background && cell.header) look.background = theme_.codeBackground;
      const int rowIndex = static_cast<int>(r);
      auto* box = Gtk::make_managed<TableCellBox>(
          look,
          [this, rowIndex, index] {
            const auto active = activeCell();
            return active && active->row == rowIndex && active->cell == index;
          },
          theme_.accent);
      box->set_size_request(-1, 28);
      // Holds the controller for as long as this grid stands, even when the kept ones are
      // forgotten meanwhile. The reference taken next is to the controller itself, so it stays
      // good when the vector grows.
      heldCells_.push_back(cellController(rowIndex, index));
      RichEditorController& cellDocument = *heldCells_.back();
      // Without a factory, or when the factory returns null, the cell falls back to a plain label
      // with its text.
      Gtk::Widget* editor = cellEditor_ ? cellEditor_(cellDocument, readOnly_) : nullptr;
      if (editor == nullptr) {
        editor = ui::makeText(cellDocument.plainText(), theme_.baseSize, cell.header ? 600 : 400);
        static_cast<Gtk::Label*>(editor)->set_xalign(0);
        static_cast<Gtk::Label*>(editor)->set_line_wrap(true);
      } else {
        std::string css;
        if (cell.header) css += "font-weight: 600; ";
        // Cell colours are chosen for the page's white; on a dark theme their text stays dark.
        if (look.background && look.background->a > 0.9 && theme_.isDark() && luminanceOf(*look.background) >= 0.5) {
          css += "color: " + ui::richBlock::inkOnLightCell.css() + "; ";
        }
        if (!css.empty()) ui::applyCss(*editor, "*, * text { " + css + "}");
      }
      editor->set_margin_start(8);
      editor->set_margin_end(8);
      editor->set_margin_top(5);
      editor->set_margin_bottom(5);
      editor->set_valign(Gtk::ALIGN_START);
      // Makes this the edited cell and gives the tools its document. Returning false lets the
      // editor go on with its own handling of the focus.
      editor->signal_focus_in_event().connect([this, rowIndex, index, &cellDocument](GdkEventFocus*) {
        controller_.activeTableCell.set(
            TableCellFocus{table_.id, rowIndex, index, &cellDocument.documentController()});
        return false;
      });
      box->add(*editor);
      editors_[r][static_cast<std::size_t>(index)] = editor;
      // Dropped by removeGrid before the editors, so the row and index it holds always belong to
      // the grid on screen.
      cellSubscriptions_.push_back(cellDocument.listen([this, rowIndex, index] { onCellEdited(rowIndex, index); }));
      row->append(*box, scaledWeight(share, total));
    }
    rows->pack_start(*row, Gtk::PACK_SHRINK);
  }
  // Narrower tables take their share of the width, at the left unless centred.
  std::optional<double> fraction;
  // Only a percentage narrows the table. A width in any other unit, or none, leaves the fraction
  // empty and the table at full width.
  if (const auto width = table_.style.get("width"); width && !width->empty() && width->back() == '%') {
    const std::string number = width->substr(0, width->size() - 1);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // Only digits and points are accepted, so a sign, a space or an exponent makes the width
    // unreadable and counts as 100 %. "60%" gives 0.6.
    const bool readable = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
                          end != number.c_str();
    fraction = (readable ? value : 100.0) / 100.0;
  }
  if (!fraction || *fraction >= 0.98) {
    grid_.pack_start(*rows, Gtk::PACK_SHRINK);
  } else {
    // A table never gets less than a fifth of the width: 10 % is shown as 20 %.
    const double share = std::clamp(*fraction, 0.2, 1.0);
    const bool centred = table_.style.get("margin").value_or("").find("auto") != std::string::npos ||
                         table_.attributes.get("align") == "center";
    auto* place = Gtk::make_managed<ui::FlexRow>(0);
    // At 60 % the table weighs 600 and 400 is left over. Centred, 200 goes to each side; otherwise
    // all 400 stands to its right.
    const int rest = kWeightScale - scaledWeight(share, 1.0);
    if (centred) place->append(*Gtk::make_managed<Gtk::Box>(), std::max(1, rest / 2));
    place->append(*rows, scaledWeight(share, 1.0));
    place->append(*Gtk::make_managed<Gtk::Box>(), std::max(1, centred ? rest / 2 : rest));
    grid_.pack_start(*place, Gtk::PACK_SHRINK);
  }
  grid_.show_all();
}

void RichTableEmbedView::buildToolbar() {
  if (toolbar_.get_child() != nullptr) toolbar_.remove();
  const std::optional<TableCellFocus> active = readOnly_ ? std::nullopt : activeCell();
  // With no edited cell in this table, or in a read-only view, the old strip is gone and none
  // takes its place.
  if (!active) return;
  const RichTableCell& cell =
      table_.rows[static_cast<std::size_t>(active->row)].cells[static_cast<std::size_t>(active->cell)];
  const int r = active->row, i = active->cell;
  // The column counts spans, the index does not: after a first cell of colspan 2, the next cell
  // has index 1 but column 2. Columns are inserted and deleted by c, cells merged and split by i.
  const int c = visualStartColumn(table_, r, i), s = cell.colspan;
  const std::weak_ptr<bool> alive = alive_;
  // Every tool acts on the view it was made by, while it is still shown.
  const auto act = [this, alive](std::function<void()> action) {
    return [this, alive, action = std::move(action)] {
      if (!alive.expired()) action();
    };
  };
  // A structural tool ends the cell's editing, then gives the keys back to the cell that stands
  // where the edited one was (its row and index in the changed table).
  const auto structural = [this, act](std::function<std::pair<int, int>(RichTable&)> change) {
    return act([this, change] {
      const std::weak_ptr<bool> alive = alive_;
      // The id and the weak pointer are copied into locals because runOperation may destroy the
      // view; afterwards only these copies decide whether it can still be used.
      const std::string id = table_.id;
      // The cell is noted inside the operation, before the table is stored, so a view created by
      // the storing already finds it pending. If this view survives, the idle call below takes it
      // instead.
      runOperation([change, id](RichTable& t, const TableCellFocus&) { cellsToRefocus()[id] = change(t); }, false);
      Glib::signal_idle().connect_once([this, alive] {
        if (!alive.expired()) refocusPendingCell();
      });
    });
  };

  auto* strip = Gtk::make_managed<ui::WrapRow>(0, 2);
  auto* label = ui::makeText(translateText("Bảng"), 11.5, 600);
  label->set_margin_start(6);
  label->set_margin_end(6);
  label->set_size_request(-1, kToolSide);
  ui::setColourClass(*label, "qv-fg-muted");
  strip->add(*label);
  const auto tool = [&](RichIcon icon, const std::string& text, std::function<void()> action, bool on = false,
                        std::optional<ui::AppColor> colour = std::nullopt) {
    strip->add(*Gtk::make_managed<TableTool>(icon, text, theme_, std::move(action), on, colour));
  };
  tool(RichIcon::rowAbove, translateText("Thêm hàng phía trên"), structural([r, i](RichTable& t) {
         insertTableRow(t, r, r);
         // The new row pushes the edited one down, so the keys follow it to r + 1. A row added
         // below leaves it at r.
         return std::pair(r + 1, i);
       }));
  tool(RichIcon::rowBelow, translateText("Thêm hàng phía dưới"), structural([r, i](RichTable& t) {
         insertTableRow(t, r + 1, r);
         return std::pair(r, i);
       }));
  tool(RichIcon::colLeft, translateText("Thêm cột bên trái"), structural([r, i, c](RichTable& t) {
         insertTableColumn(t, c);
         return std::pair(r, i + 1);
       }));
  tool(RichIcon::colRight, translateText("Thêm cột bên phải"), structural([r, i, c, s](RichTable& t) {
         // Inserted after the whole span: a cell at column 1 that spans 2 gets its new column at
         // 3.
         insertTableColumn(t, c + s);
         return std::pair(r, i);
       }));
  strip->add(*divider(theme_));
  tool(RichIcon::deleteRow, translateText("Xoá hàng"),
       table_.rows.size() >= 2 ? structural([r, i](RichTable& t) {
         deleteTableRow(t, r);
         return std::pair(r, i);
       }) : std::function<void()>());
  tool(RichIcon::deleteCol, translateText("Xoá cột"),
       table_.columnCount() > 1 ? structural([r, i, c](RichTable& t) {
         deleteTableColumn(t, c);
         return std::pair(r, i);
       }) : std::function<void()>());
  strip->add(*divider(theme_));
  // The last cell of a row has nothing to its right to merge with, so the tool is disabled.
  const bool last = i + 1 >= static_cast<int>(table_.rows[static_cast<std::size_t>(r)].cells.size());
  tool(RichIcon::mergeCells, translateText("Gộp với ô bên phải"),
       last ? std::function<void()>() : structural([r, i](RichTable& t) {
         mergeTableCellRight(t, r, i);
         return std::pair(r, i);
       }));
  tool(RichIcon::splitCell, translateText("Tách ô đã gộp"),
       s > 1 ? structural([r, i](RichTable& t) {
         splitTableCell(t, r, i);
         return std::pair(r, i);
       }) : std::function<void()>());
  strip->add(*divider(theme_));
  // A cell without an alignment counts as left. A justified one lights none of the three tools.
  const std::string align = cell.style.get("text-align").value_or("left");
  tool(RichIcon::alignLeft, translateText("Căn trái ô"), act([this] { setActiveAlignment("left"); }), align == "left");
  tool(RichIcon::alignCenter, translateText("Căn giữa ô"), act([this] { setActiveAlignment("center"); }),
       align == "center");
  tool(RichIcon::alignRight, translateText("Căn phải ô"), act([this] { setActiveAlignment("right"); }),
       align == "right");

  // The colour tool opens the menu of the eight colours.
  const std::optional<ui::AppColor> current = parseCssColor(cellBackground(cell).value_or(""));
  // The empty lambda does nothing but keep the tool enabled. The popover is opened by the release
  // handler connected below, which runs before the tool's own and stops it by returning true.
  auto* colourTool = Gtk::make_managed<TableTool>(RichIcon::cellColor, translateText("Màu nền ô"), theme_,
                                                  [] {}, false, current);
  auto* popover = Gtk::make_managed<Gtk::Popover>(*colourTool);
  auto* menu = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  menu->set_margin_top(4);
  menu->set_margin_bottom(4);
  for (const TableCellColour& entry : tableCellColours()) {
    auto* item = Gtk::make_managed<Gtk::EventBox>();
    setAccessible(*item, entry.label, AccessibleRole::pushButton);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line->set_size_request(-1, 34);
    line->set_margin_start(10);
    line->set_margin_end(14);
    line->pack_start(*swatch(entry.value ? parseCssColor(*entry.value) : std::nullopt), Gtk::PACK_SHRINK);
    auto* text = ui::makeText(entry.label, 13);
    text->set_valign(Gtk::ALIGN_CENTER);
    line->pack_start(*text, Gtk::PACK_SHRINK);
    item->add(*line);
    const std::optional<std::string> value = entry.value;
    item->signal_button_release_event().connect(
        [this, popover, value, alive](GdkEventButton*) {
          popover->popdown();
          // Left to the idle loop because setting the colour rebuilds the strip, and with it this
          // menu, whose handler is still running.
          Glib::signal_idle().connect_once([this, value, alive] {
            if (!alive.expired()) setActiveColour(value);
          });
          return true;
        },
        false);
    menu->pack_start(*item, Gtk::PACK_SHRINK);
  }
  menu->show_all();
  popover->add(*menu);
  colourTool->signal_button_release_event().connect(
      [popover](GdkEventButton*) {
        popover->popup();
        return true;
      },
      false);
  strip->add(*colourTool);

  const bool bordered = tableIsBordered(table_);
  tool(RichIcon::borders, bordered ? translateText("Bỏ viền bảng") : translateText("Kẻ viền bảng"),
       act([this, bordered] {
         // The cells stay the same, so the edited cell and the controllers are kept.
         runOperation([bordered](RichTable& t, const TableCellFocus&) { setTableBordered(t, !bordered); }, true);
       }),
       bordered);
  strip->add(*divider(theme_));
  tool(RichIcon::deleteTable, translateText("Xoá bảng"), act([this] { deleteThisTable(); }), false, kDeleteRed);

  auto* frame = Gtk::make_managed<Gtk::EventBox>();
  frame->set_visible_window(false);
  frame->set_margin_bottom(6);
  // Presses between the tools keep the cell edited.
  frame->signal_button_press_event().connect([](GdkEventButton*) { return true; });
  strip->set_margin_start(4);
  strip->set_margin_end(4);
  strip->set_margin_top(3);
  strip->set_margin_bottom(3);
  frame->add(*strip);
  const ui::RichEditorTheme theme = theme_;
  // Connected to run before the default handler, and returns false so that the tools are then
  // drawn over the tint.
  frame->signal_draw().connect(
      [frame, theme](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double w = frame->get_allocated_width(), h = frame->get_allocated_height();
        ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
        ui::setSource(cr, theme.accentTint);
        cr->fill_preserve();
        ui::setSource(cr, theme.border);
        cr->set_line_width(1);
        cr->stroke();
        return false;
      },
      false);
  toolbar_.add(*frame);
  toolbar_.show_all();
}

void RichTableEmbedView::onActiveChanged() {
  const std::optional<TableCellFocus> active = activeCell();
  // A change of focus in other tables leaves the result the same, and the strip is not rebuilt.
  // When the focus leaves this table for another one, the result becomes empty and the strip goes
  // away.
  if (active == shownActive_) return;
  shownActive_ = active;
  buildToolbar();
  grid_.queue_draw();
}

void RichTableEmbedView::onCellEdited(int row, int index) {
  RichTableCell& cell = table_.rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(index)];
  // Copied before storeCellHtml, which writes into the same cell.
  const std::string before = cell.html;
  const std::optional<std::string> alignBefore = cell.style.get("text-align");
  storeCellHtml(cell, cellController(row, index)->toHtml());
  // A notification that leaves both the html and the alignment as they were ends here, so nothing
  // is stored and no listener is called.
  if (cell.html == before && cell.style.get("text-align") == alignBefore) return;
  // The registry and the listeners are enough while typing. storeTable is avoided because it may
  // replace the view in the middle of an edit.
  richTableRegistry().put(table_);
  controller_.notifyListeners();
}

// Changes the model first, then the grid and the strip, and stores at the end. Without an edited
// cell it does nothing. keepActive may be true only if the operation leaves every cell where it
// is.
void RichTableEmbedView::runOperation(const std::function<void(RichTable&, const TableCellFocus&)>& operation,
                                      bool keepActive) {
  const std::optional<TableCellFocus> active = activeCell();
  if (!active) return;
  operation(table_, *active);
  if (!keepActive) {
    // The shared focus points at a cell's document, so it is cleared before the controllers are
    // let go. They must be forgotten before buildGrid, which would otherwise put the old documents
    // back wherever the shape still fits.
    controller_.activeTableCell.set(std::nullopt);
    forgetTableCellControllers(table_.id);
  }
  buildGrid();
  shownActive_ = activeCell();
  buildToolbar();
  // Last: the document's change may replace this view by a new one.
  storeTable(controller_, table_);
}

void RichTableEmbedView::setActiveAlignment(const std::string& align) {
  const std::optional<TableCellFocus> active = activeCell();
  if (!active) return;
  richtext::DocumentController& document = cellController(active->row, active->cell)->documentController();
  // Left is the default, so it removes the attribute by setting null instead of writing a value.
  document.formatText(0, document.length(), "align",
                      align == "left" ? nlohmann::json(nullptr) : nlohmann::json(align));
  // The alignment goes into the cell's style as well as the document: the strip reads it from
  // there, and a controller created later takes it from there.
  RichTableCell& cell = table_.rows[static_cast<std::size_t>(active->row)].cells[static_cast<std::size_t>(active->cell)];
  setCellTextAlign(cell, align);
  richTableRegistry().put(table_);
  buildToolbar();
  controller_.notifyListeners();
}

void RichTableEmbedView::setActiveColour(const std::optional<std::string>& colour) {
  const std::optional<TableCellFocus> active = activeCell();
  if (!active) return;
  setCellBackground(table_.rows[static_cast<std::size_t>(active->row)].cells[static_cast<std::size_t>(active->cell)],
                    colour);
  // Background and text colour are fixed when a cell is built, so a new colour needs a new grid.
  // The controllers are kept, and with them the text.
  buildGrid();
  buildToolbar();
  // Last: the document's change may replace this view by a new one.
  storeTable(controller_, table_);
}

void RichTableEmbedView::deleteThisTable() {
  // Done first, because the view may be gone once the table is deleted from the document.
  forgetTableCellControllers(table_.id);
  deleteTable(controller_, table_.id);
}

// Takes the index of a cell within its row, not a column. Anything out of range gives null, so
// callers may pass a place that has since disappeared.
Gtk::Widget* RichTableEmbedView::cellEditor(int row, int index) const {
  if (row < 0 || row >= static_cast<int>(editors_.size())) return nullptr;
  const auto& cells = editors_[static_cast<std::size_t>(row)];
  if (index < 0 || index >= static_cast<int>(cells.size())) return nullptr;
  return cells[static_cast<std::size_t>(index)];
}

}  // namespace qv::editor
