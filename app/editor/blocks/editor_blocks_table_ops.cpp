/*
 * Changes table models and carries them into the document. The first functions work on a RichTable
 * or a cell alone: they reshape rows and columns, read and set borders, colours, alignment and
 * widths, and touch no document. The last ones find a table's embed by its id, write the model
 * into it as JSON and keep richTableRegistry in step, so that the model registered and the data
 * written agree. A tool therefore edits a model first and then passes it to storeTable.
 */
#include "app/editor/blocks/editor_blocks_table_ops.h"

#include <algorithm>
#include <cstdlib>

#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/view/editor_rich_controller.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {
namespace {

using richtext::Pattern;
using richtext::RegexMatch;

// The index is the cell's place in its row's list, not its visual column; the two part as soon as
// an earlier cell spans columns. Null when either is out of range.
const RichTableCell* cellAt(const RichTable& table, int row, int index) {
  if (row < 0 || row >= static_cast<int>(table.rows.size())) return nullptr;
  const auto& cells = table.rows[static_cast<std::size_t>(row)].cells;
  if (index < 0 || index >= static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<std::size_t>(index)];
}

// The first run of digits and points of a width, when it reads as a number above 0.
std::optional<double> readWidth(const std::optional<std::string>& text) {
  // The unit is dropped: "120px" gives 120 and "50%" gives 50. A run such as "." matches but reads
  // as no number, so it gives none.
  static const Pattern number(R"re(([\d.]+))re");
  RegexMatch match;
  if (!text || !number.find(*text, match)) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(match.group(1).c_str(), &end);
  if (end == match.group(1).c_str() || value <= 0) return std::nullopt;
  return value;
}

bool drawsBorder(const std::string& value) {
  return !value.empty() && value.find("none") == std::string::npos && value[0] != '0';
}

}  // namespace

std::string tableCellBorder() { return "1px solid " + std::string(ui::richBlock::htmlTableBorder); }

// Counts below 1 are raised to 1, so the table has at least one cell.
RichTable blankRichTable(int rows, int columns) {
  RichTable table;
  table.id = newRichTableId();
  table.style = {{"width", "100%"}, {"border-collapse", "collapse"}};
  for (int r = 0; r < std::max(rows, 1); ++r) {
    RichTableRow row;
    for (int c = 0; c < std::max(columns, 1); ++c) {
      RichTableCell cell;
      cell.style = {{"border", tableCellBorder()}, {"padding", kTableCellPadding}};
      row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// Copies the look but not the text or the span, which a caller sets itself if it needs it. The
// width goes from both style and attributes, or the new cell would claim its neighbour's width as
// well.
RichTableCell blankCellLike(const RichTableCell& cell) {
  RichTableCell blank;
  blank.header = cell.header;
  blank.style = cell.style;
  blank.style.erase("width");
  blank.attributes = cell.attributes;
  blank.attributes.erase("width");
  return blank;
}

// Both positions are clamped: with 3 rows, at = 9 appends and templateRow = -1 copies the first
// row. The new row is built in full before the insertion, as that may move the rows and leave
// source dangling. Spans are copied so that the new row divides its columns like the template.
void insertTableRow(RichTable& table, int at, int templateRow) {
  const int count = static_cast<int>(table.rows.size());
  RichTableRow row;
  if (count > 0) {
    const RichTableRow& source = table.rows[static_cast<std::size_t>(std::clamp(templateRow, 0, count - 1))];
    for (const RichTableCell& cell : source.cells) {
      RichTableCell blank = blankCellLike(cell);
      blank.colspan = cell.colspan;
      row.cells.push_back(std::move(blank));
    }
    row.style = source.style;
    row.section = source.section;
  }
  table.rows.insert(table.rows.begin() + std::clamp(at, 0, count), std::move(row));
}

// Here at is a visual column, so each row is walked through the grid, taken before anything
// changes. A cell that spans across the place grows instead of being cut: with colspan 3 from
// column 0 and at = 1, it becomes 4. With at = 0 the same cell gets a blank before it.
void insertTableColumn(RichTable& table, int at) {
  const auto grid = table.grid();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    auto& cells = table.rows[r].cells;
    bool done = false;
    for (const RichTableSlot& slot : grid[r]) {
      if (slot.covered) continue;
      RichTableCell& cell = cells[static_cast<std::size_t>(slot.cell)];
      if (slot.column < at && at < slot.column + cell.colspan) {
        ++cell.colspan;
        done = true;
        break;
      }
      if (slot.column >= at) {
        RichTableCell blank = blankCellLike(cell);
        cells.insert(cells.begin() + slot.cell, std::move(blank));
        done = true;
        // Leaving the loop is required: after the insertion the cell reference is dangling and the
        // row's later slots hold old indices.
        break;
      }
    }
    // Reached when the row has no cell of its own at or after the place, as when adding at the
    // right edge; the blank then goes last and looks like the row's last cell.
    if (done) continue;
    if (cells.empty()) {
      cells.emplace_back();
    } else {
      cells.push_back(blankCellLike(cells.back()));
    }
  }
  // The stored widths have one entry per old column; without them tableColumnWeights reads the
  // cells or shares the width equally.
  table.widths.reset();
}

// The last remaining row is not deleted, and a position outside the table changes nothing.
void deleteTableRow(RichTable& table, int at) {
  if (table.rows.size() < 2 || at < 0 || at >= static_cast<int>(table.rows.size())) return;
  table.rows.erase(table.rows.begin() + at);
}

// Takes a visual column. A spanning cell loses one column and keeps its text: colspan 2 from
// column 1 becomes 1 when column 2 goes. A cell of a single column is erased with its text. The
// last column stays.
void deleteTableColumn(RichTable& table, int at) {
  if (table.columnCount() <= 1) return;
  const auto grid = table.grid();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    auto& cells = table.rows[r].cells;
    for (const RichTableSlot& slot : grid[r]) {
      if (slot.covered) continue;
      RichTableCell& cell = cells[static_cast<std::size_t>(slot.cell)];
      if (slot.column <= at && at < slot.column + cell.colspan) {
        if (cell.colspan >= 2) {
          --cell.colspan;
        } else {
          cells.erase(cells.begin() + slot.cell);
        }
        // One cell of the row at most is changed; after an erase the remaining slots would point
        // at the wrong cells.
        break;
      }
    }
  }
  // A row whose only cell stood in the deleted column is left without cells and goes too.
  std::erase_if(table.rows, [](const RichTableRow& row) { return row.cells.empty(); });
  table.widths.reset();
}

// Joins the next cell of the same row into this one: spans 1 and 2 become 3, and "a" and "b"
// become "a b". A blank side adds neither text nor a space. Returns false, with the table
// unchanged, when either cell does not exist.
bool mergeTableCellRight(RichTable& table, int row, int index) {
  if (cellAt(table, row, index) == nullptr || cellAt(table, row, index + 1) == nullptr) return false;
  auto& cells = table.rows[static_cast<std::size_t>(row)].cells;
  RichTableCell removed = std::move(cells[static_cast<std::size_t>(index + 1)]);
  cells.erase(cells.begin() + index + 1);
  // Taken after the erase, since erasing moves the cells behind the removed one.
  RichTableCell& cell = cells[static_cast<std::size_t>(index)];
  cell.colspan += removed.colspan;
  const std::string added = trimText(removed.html);
  if (!added.empty()) cell.html = trimText(cell.html).empty() ? added : cell.html + " " + added;
  return true;
}

// Undoes one column of a merge at a time: colspan 3 becomes 2 with a blank cell to its right. The
// text stays in the left cell. Returns false for a cell that spans one column.
bool splitTableCell(RichTable& table, int row, int index) {
  const RichTableCell* found = cellAt(table, row, index);
  if (found == nullptr || found->colspan <= 1) return false;
  auto& cells = table.rows[static_cast<std::size_t>(row)].cells;
  --cells[static_cast<std::size_t>(index)].colspan;
  RichTableCell blank = blankCellLike(cells[static_cast<std::size_t>(index)]);
  cells.insert(cells.begin() + index + 1, std::move(blank));
  return true;
}

// Looks at the table's attribute, then its style, then its cells; a single cell with a drawn
// border is enough.
bool tableIsBordered(const RichTable& table) {
  if (const auto border = table.attributes.get("border")) {
    char* end = nullptr;
    const long value = std::strtol(border->c_str(), &end, 10);
    // The whole attribute must be a number above 0: "1" counts, while "1px" and "0" leave the
    // decision to the styles.
    if (end != border->c_str() && *end == '\0' && value > 0) return true;
  }
  if (const auto border = table.style.get("border")) {
    if (border->find("px") != std::string::npos && border->find("none") == std::string::npos) return true;
  }
  for (const RichTableRow& row : table.rows) {
    for (const RichTableCell& cell : row.cells) {
      std::optional<std::string> value = cell.style.get("border");
      if (!value) value = cell.style.get("border-top");
      if (!value) value = cell.style.get("border-bottom");
      if (value && drawsBorder(*value)) return true;
    }
  }
  return false;
}

// Clears borders on the table and its cells first, then gives each cell the standard one if asked,
// so tableIsBordered finds no leftover after switching off.
void setTableBordered(RichTable& table, bool on) {
  table.attributes.erase("border");
  table.style.erase("border");
  for (RichTableRow& row : table.rows) {
    for (RichTableCell& cell : row.cells) {
      StyleMap kept;
      for (const auto& [name, value] : cell.style) {
        // Drops every cell property that begins with "border", the single sides included. The
        // table's own border-collapse is kept, as only its plain border is erased above.
        if (name.rfind("border", 0) != 0) kept.set(name, value);
      }
      if (on) kept.set("border", tableCellBorder());
      cell.style = std::move(kept);
    }
  }
}

// Gives one weight per column, meaningful only relative to each other. Stored widths win if their
// count fits and all are above 0. Otherwise the first row with one unspanned cell per column and a
// readable width in each decides: "30%" and "70%" give 30 and 70. Failing that, the columns are
// equal.
std::vector<double> tableColumnWeights(const RichTable& table) {
  const std::size_t columns = static_cast<std::size_t>(table.columnCount());
  if (table.widths && table.widths->size() == columns &&
      std::all_of(table.widths->begin(), table.widths->end(), [](double w) { return w > 0; })) {
    return *table.widths;
  }
  for (const RichTableRow& row : table.rows) {
    if (row.cells.size() != columns) continue;
    std::vector<double> weights;
    for (const RichTableCell& cell : row.cells) {
      if (cell.colspan != 1) break;
      std::optional<double> width = readWidth(cell.style.get("width"));
      if (!width) width = readWidth(cell.attributes.get("width"));
      if (!width) break;
      weights.push_back(*width);
    }
    // A row left early by a break has too few weights, and the next row is tried.
    if (weights.size() == columns) return weights;
  }
  return std::vector<double>(columns, 1.0);
}

// With spans 2 and 1, the cell at index 1 starts at column 2. A cell not found also gives 0, the
// same as a first cell.
int visualStartColumn(const RichTable& table, int row, int index) {
  const auto grid = table.grid();
  if (row < 0 || row >= static_cast<int>(grid.size())) return 0;
  for (const RichTableSlot& slot : grid[static_cast<std::size_t>(row)]) {
    if (!slot.covered && slot.cell == index) return slot.column;
  }
  return 0;
}

std::optional<std::string> cellBackground(const RichTableCell& cell) {
  if (auto colour = cell.style.get("background-color")) return colour;
  return cell.style.get("background");
}

// The shorthand is erased in both cases; otherwise cellBackground would fall back to the old
// colour after clearing.
void setCellBackground(RichTableCell& cell, const std::optional<std::string>& colour) {
  cell.style.erase("background");
  if (colour) {
    cell.style.set("background-color", *colour);
  } else {
    cell.style.erase("background-color");
  }
}

// Left is stored as no property at all, so none and "left" leave the same cell.
void setCellTextAlign(RichTableCell& cell, const std::optional<std::string>& align) {
  if (align && *align != "left") {
    cell.style.set("text-align", *align);
  } else {
    cell.style.erase("text-align");
  }
}

std::optional<ui::AppColor> parseCssColor(const std::string& input) {
  const std::string text = lowerText(trimText(input));
  if (text.empty() || text == "transparent" || text == "none") return std::nullopt;
  static const std::vector<std::pair<std::string, ui::AppColor>> names = {
      {"white", ui::status::white},         {"black", ui::status::black},      {"yellow", ui::richBlock::cssYellow},
      {"red", ui::richBlock::cssRed},       {"silver", ui::richBlock::cssSilver}, {"gray", ui::richBlock::cssGrey},
      {"grey", ui::richBlock::cssGrey}};
  for (const auto& [name, colour] : names) {
    if (text == name) return colour;
  }
  static const Pattern hex("^#([0-9a-f]{3}|[0-9a-f]{6})$");
  RegexMatch match;
  if (hex.find(text, match)) {
    std::string digits = match.group(1);
    // Each short digit is doubled: "fa0" becomes "ffaa00".
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    return ui::AppColor::fromHex("#" + digits);
  }
  // Three channels after the function name, with or without an alpha, which is ignored.
  static const Pattern channels(R"re(^\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+))re");
  // Tries each "rgb" in the text until one is followed by three whole numbers, so a colour within
  // a longer value is found too. For "rgba(255, 0, 0, 0.5)" the result is opaque red.
  for (std::size_t at = text.find("rgb"); at != std::string::npos; at = text.find("rgb", at + 1)) {
    std::size_t open = at + 3;
    if (open < text.size() && text[open] == 'a') ++open;
    if (!channels.find(std::string_view(text).substr(open), match)) continue;
    const auto channel = [&match](std::size_t n) {
      // Long digit runs are cut before reading; only the value modulo 256 counts.
      const std::string& digits = match.group(n);
      unsigned value = 0;
      // Reducing at each digit keeps the value from overflowing however long the run is: 300 goes
      // 3, 30, 44.
      for (char digit : digits) value = (value * 10 + static_cast<unsigned>(digit - '0')) % 256;
      return value / 255.0;
    };
    return ui::AppColor{channel(1), channel(2), channel(3), 1.0};
  }
  return std::nullopt;
}

// A lone paragraph is unwrapped and its alignment moves to the cell: a centred paragraph with "a"
// leaves the html "a" and text-align center. A paragraph without alignment clears the cell's.
void storeCellHtml(RichTableCell& cell, const std::string& html) {
  static const Pattern paragraph(R"re((?s)^<p(?:>| style="([^"]*)">)(.*)</p>$)re");
  const std::string text = trimText(html);
  RegexMatch match;
  // The pattern is greedy, so for two paragraphs it matches from the first opening to the last
  // closing tag; the inner "<p" shows this, and the html is then stored whole, with the cell's
  // alignment untouched.
  if (paragraph.find(text, match) && match.group(2).find("<p") == std::string::npos) {
    cell.html = match.group(2);
    setCellTextAlign(cell, parseInlineStyle(match.group(1)).get("text-align"));
    return;
  }
  cell.html = html;
}

// An embed takes one place in the document, and an op of length 0 is counted as one too.
// tableEmbedAt must count the same way, or the offset found here would miss the embed there.
std::optional<std::size_t> findTableOffset(const RichEditorController& controller, const std::string& id) {
  std::size_t offset = 0;
  for (const richtext::Op& op : controller.documentController().document().ops()) {
    if (op.isEmbedInsert() && op.embed->type == kRichTableEmbed && tableIdOf(op.embed->data) == id) return offset;
    offset += std::max<std::size_t>(op.length(), 1);
  }
  return std::nullopt;
}

namespace {
// The embed of a table at its offset: its data and attributes.
struct TableEmbedAt {
  std::string data;
  richtext::Attributes attributes;
};
// Answers only for an offset where an op begins and that op is an embed; an offset inside a text
// gives none.
std::optional<TableEmbedAt> tableEmbedAt(const RichEditorController& controller, std::size_t offset) {
  std::size_t at = 0;
  for (const richtext::Op& op : controller.documentController().document().ops()) {
    if (at == offset) {
      if (!op.isEmbedInsert()) return std::nullopt;
      return TableEmbedAt{op.embed->data, op.attributes};
    }
    at += std::max<std::size_t>(op.length(), 1);
  }
  return std::nullopt;
}

// Writes a model into its embed as one change, registered with the data written.
void writeTableEmbed(RichEditorController& controller, std::size_t offset, const RichTable& table) {
  const std::optional<TableEmbedAt> embed = tableEmbedAt(controller, offset);
  if (!embed) return;
  std::string text = table.toJsonText();
  // Registered before the document changes, so whoever reacts to the change can already find the
  // model for the new data.
  richTableRegistry().put(table, text);
  // Equal data makes no change in the document, and so no empty undo step.
  if (text == embed->data) return;
  richtext::DocumentController& document = controller.documentController();
  richtext::Delta replacement;
  replacement.insert(richtext::Embed{kRichTableEmbed, std::move(text)}, embed->attributes);
  document.replaceText(offset, 1, replacement, document.selection());
}
}  // namespace

void storeTable(RichEditorController& controller, const RichTable& changed) {
  // A copy: the first write may replace the view that owns the model given.
  const RichTable table = changed;
  const std::optional<std::size_t> offset = findTableOffset(controller, table.id);
  if (!offset) {
    richTableRegistry().put(table);
    return;
  }
  // Cells typed since the embed was written go in first, as a step of their own, so undoing this
  // change brings back the table as it was typed.
  if (const std::optional<TableEmbedAt> embed = tableEmbedAt(controller, *offset)) {
    if (const RichTable* live = richTableRegistry().findFor(embed->data)) {
      // Copied because writeTableEmbed registers a model under the same id, which may replace the
      // one live points to.
      const RichTable typed = *live;
      writeTableEmbed(controller, *offset, typed);
    }
  }
  // The offset still holds, as the first write swapped one embed for another. If "a" was typed and
  // then the borders switched off, the first write stores the "a" and this one the missing
  // borders; undo returns to the "a" with borders.
  writeTableEmbed(controller, *offset, table);
}

RichTable insertTable(RichEditorController& controller, int rows, int columns) {
  RichTable table = blankRichTable(rows, columns);
  // Registered first, so a view made during the insertion finds the model.
  richTableRegistry().put(table);
  controller.insertBlockEmbed(richtext::Embed{kRichTableEmbed, table.toJsonText()});
  return table;
}

// The id is taken by value because it is still read after the active cell is cleared and the embed
// removed, either of which may destroy the view whose string was passed.
void deleteTable(RichEditorController& controller, std::string id) {
  const auto& active = controller.activeTableCell.value();
  if (active && active->tableId == id) controller.activeTableCell.set(std::nullopt);
  const std::optional<std::size_t> offset = findTableOffset(controller, id);
  if (!offset) return;
  // The live cells go into the embed first, so undoing the delete brings them back as typed.
  if (const RichTable* live = richTableRegistry().find(id)) storeTable(controller, *live);
  controller.documentController().replaceText(*offset, 1, richtext::Delta(),
                                              richtext::TextSelection::collapsed(*offset));
  // Comes last, since storeTable registers the table again. An undo can still restore it from the
  // JSON in the embed.
  richTableRegistry().remove(id);
}

}  // namespace qv::editor
