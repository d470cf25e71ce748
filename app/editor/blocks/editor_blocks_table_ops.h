// The changes the table toolbar makes to a table model, the rules the table view draws by, and
// the model's place in its document. Operations only change the model; storing it back is the
// caller's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/editor/html/editor_html_table.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::editor {

class RichEditorController;

// The border of a new table's cells and of the border toggle.
std::string tableCellBorder();
inline constexpr const char* kTableCellPadding = "6px 8px";

// rows by columns blank bordered cells in a 100 % wide collapsed table under a new id.
RichTable blankRichTable(int rows, int columns);
// Empty, single-span, the header flag kept, style and attributes copied without "width".
RichTableCell blankCellLike(const RichTableCell& cell);

// Positions are clamped; the new row copies the template row's spans, style and section.
void insertTableRow(RichTable& table, int at, int templateRow);
void insertTableColumn(RichTable& table, int at);
// Nothing for the last row or the last column.
void deleteTableRow(RichTable& table, int at);
void deleteTableColumn(RichTable& table, int at);
// The next cell joins this one: spans add up, texts join with a space. False when there is none.
bool mergeTableCellRight(RichTable& table, int row, int index);
// Splits one column off a merged cell. False for a single cell.
bool splitTableCell(RichTable& table, int row, int index);

bool tableIsBordered(const RichTable& table);
void setTableBordered(RichTable& table, bool on);
// The relative widths of the columns: the stored ones, else those of the first row of single
// cells with readable widths, else all 1.
std::vector<double> tableColumnWeights(const RichTable& table);
// The grid column the cell starts at (0 when it is not in the grid).
int visualStartColumn(const RichTable& table, int row, int index);

std::optional<std::string> cellBackground(const RichTableCell& cell);
void setCellBackground(RichTableCell& cell, const std::optional<std::string>& colour);
// None (or "left") removes the alignment.
void setCellTextAlign(RichTableCell& cell, const std::optional<std::string>& align);

// A CSS colour as cells carry it: three or six hexadecimal digits, a few names, or red, green and
// blue channels (an alpha ignored).
std::optional<ui::AppColor> parseCssColor(const std::string& text);
// A cell's export that is one paragraph becomes its inner HTML, its alignment moving onto the
// cell; anything else is kept as it is.
void storeCellHtml(RichTableCell& cell, const std::string& html);

// The document offset of the table embed of that id, or none.
std::optional<std::size_t> findTableOffset(const RichEditorController& controller, const std::string& id);
// Registers the table and rewrites its embed (when it is still in the document), the selection
// kept. Cells typed since the embed was last written are written first, as an undo step of their
// own, so undoing the change gives back the table as typed.
void storeTable(RichEditorController& controller, const RichTable& table);
// A new blank table registered and inserted at the caret as a block.
RichTable insertTable(RichEditorController& controller, int rows, int columns);
// Deletes the embed (when found), the caret where it stood, and releases the model. The id is a
// copy: deleting the embed destroys the view that asked, and with it the id it holds.
void deleteTable(RichEditorController& controller, std::string id);

}  // namespace qv::editor
