// The table toolbar's operations on the model, the rules the table view draws by, and the
// model's place in a document of a real controller.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_table_ops.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {
namespace {

using Shape = std::vector<std::vector<std::pair<std::string, int>>>;

// Runs the table operations on small models and compares the result as rows of text and column
// span. Most tests work on a bare RichTable and never touch a document. The last one goes through
// a controller, where the document holds an embed with the table's id and the registry holds the
// live model under that id, so edits, export, deletion and undo must keep the two in step.
RichTable tableOf(const std::vector<std::vector<std::pair<std::string, int>>>& rows) {
  RichTable table;
  table.id = "t-ops";
  for (const auto& cells : rows) {
    RichTableRow row;
    for (const auto& [html, span] : cells) {
      RichTableCell cell;
      cell.html = html;
      cell.colspan = span;
      row.cells.push_back(cell);
    }
    table.rows.push_back(row);
  }
  return table;
}

// Reduces a table to texts and column spans, so styles, row spans and headers have to be checked
// on their own.
Shape shape(const RichTable& table) {
  std::vector<std::vector<std::pair<std::string, int>>> out;
  for (const RichTableRow& row : table.rows) {
    out.emplace_back();
    for (const RichTableCell& cell : row.cells) out.back().push_back({cell.html, cell.colspan});
  }
  return out;
}

TEST(RichTableOps, ABlankTableIsBorderedFullWidthWithPaddedCells) {
  const RichTable table = blankRichTable(1, 1);
  ASSERT_EQ(table.rows.size(), 1u);
  ASSERT_EQ(table.rows[0].cells.size(), 1u);
  EXPECT_EQ(table.style.get("width"), "100%");
  EXPECT_EQ(table.style.get("border-collapse"), "collapse");
  EXPECT_EQ(table.rows[0].cells[0].style.get("border"), "1px solid #c8ccd2");
  EXPECT_EQ(table.rows[0].cells[0].style.get("padding"), "6px 8px");
  EXPECT_TRUE(tableIsBordered(table));
  // A second blank table gets another id; the registry finds tables by it, so two alike would be
  // taken for one.
  EXPECT_NE(blankRichTable(1, 1).id, table.id);
}

TEST(RichTableOps, MergingJoinsTextsAndSpansAndSplittingTakesOneColumnOff) {
  struct Case {
    std::string left, right, merged;
  };
  // The texts are trimmed and joined with one space, and a blank side adds none: " " and " B "
  // give "B". The spans add up, here 1 + 2 = 3, so the row keeps its width.
  for (const Case& c : std::vector<Case>{{"A", "B", "A B"}, {"", "B", "B"}, {"A", " ", "A"}, {" ", " B ", "B"}}) {
    RichTable table = tableOf({{{c.left, 1}, {c.right, 2}}});
    EXPECT_TRUE(mergeTableCellRight(table, 0, 0));
    EXPECT_EQ(shape(table), (Shape{{{c.merged, 3}}})) << c.left << "|" << c.right;
    EXPECT_FALSE(mergeTableCellRight(table, 0, 0)) << "the last cell of its row";
  }
  RichTable table = tableOf({{{"X", 3}}});
  table.rows[0].cells[0].style.set("width", "30%");
  EXPECT_TRUE(splitTableCell(table, 0, 0));
  EXPECT_EQ(shape(table), (Shape{{{"X", 2}, {"", 1}}}));
  // The stored width belonged to the wider cell, so the cell split off doesn't take it.
  EXPECT_FALSE(table.rows[0].cells[1].style.has("width"));
  // A cell of a single column has nothing to split off.
  EXPECT_FALSE(splitTableCell(table, 0, 1));
}

TEST(RichTableOps, ColumnsGrowSpanningCellsOrInsertBeforeTheNextOne) {
  RichTable table = tableOf({{{"a", 2}, {"b", 1}}, {{"all", 3}}, {{"x", 1}, {"y", 1}, {"z", 1}}});
  table.widths = std::vector<double>{1, 2, 3};
  insertTableColumn(table, 2);
  // Column 2 starts at "b" in the first row and at "z" in the third, so an empty cell goes in
  // before them. In the second row it falls inside the cell spanning three, which grows to four
  // instead.
  EXPECT_EQ(shape(table), (Shape{{{"a", 2}, {"", 1}, {"b", 1}},
                                                   {{"all", 4}},
                                                   {{"x", 1}, {"y", 1}, {"", 1}, {"z", 1}}}));
  // Three stored widths no longer fit four columns, so they are dropped.
  EXPECT_FALSE(table.widths.has_value());
  insertTableColumn(table, 9);
  // A position past the end falls inside no span, so even the spanning row gets a cell of its own.
  EXPECT_EQ(table.rows[1].cells.back().colspan, 1) << "appended after the last cell";
  EXPECT_EQ(table.columnCount(), 5);
}

TEST(RichTableOps, DeletingAColumnShrinksSpansAndDropsRowsLeftEmpty) {
  RichTable table = tableOf({{{"all", 3}}, {{"x", 1}, {"y", 1}, {"z", 1}}});
  deleteTableColumn(table, 1);
  EXPECT_EQ(shape(table), (Shape{{{"all", 2}}, {{"x", 1}, {"z", 1}}}));

  RichTable spanned = tableOf({{{"tall", 1}, {"m", 1}}, {{"only", 1}}});
  // The tall cell fills column 0 of both rows, which puts "only" in column 1. Deleting column 1
  // leaves the second row without cells, and the row goes.
  spanned.rows[0].cells[0].rowspan = 2;
  deleteTableColumn(spanned, 1);
  EXPECT_EQ(shape(spanned), (Shape{{{"tall", 1}}})) << "the row of only that column goes";

  RichTable single = tableOf({{{"a", 1}}, {{"b", 1}}});
  deleteTableColumn(single, 0);
  // The first call removes row "a"; the second finds one row left and does nothing.
  deleteTableRow(single, 0);
  deleteTableRow(single, 0);
  EXPECT_EQ(shape(single), (Shape{{{"b", 1}}})) << "the last column and row stay";
}

TEST(RichTableOps, ANewRowCopiesTheTemplateRowsSpansAndHeaders) {
  RichTable table = tableOf({{{"h1", 2}, {"h2", 1}}});
  table.rows[0].cells[0].header = true;
  table.rows[0].section = "thead";
  // Both numbers lie outside this table of one row; the call still adds a second row, modelled on
  // the first with its texts left empty.
  insertTableRow(table, 99, -4);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(shape(table)[1], (std::vector<std::pair<std::string, int>>{{"", 2}, {"", 1}}));
  EXPECT_TRUE(table.rows[1].cells[0].header);
  EXPECT_EQ(table.rows[1].section, "thead");
}

TEST(RichTableOps, BordersAreReadFromTheTableOrAnyCellAndToggledOnEveryCell) {
  RichTable table = tableOf({{{"a", 1}, {"b", 1}}});
  // A border of 0 or none counts as no border, whether it is an attribute or a style.
  table.attributes.set("border", "0");
  table.style.set("border", "none");
  table.rows[0].cells[0].style.set("border", "none");
  table.rows[0].cells[1].style.set("border-top", "0px");
  EXPECT_FALSE(tableIsBordered(table));
  table.rows[0].cells[1].style.set("border-bottom", "1px solid red");
  EXPECT_FALSE(tableIsBordered(table)) << "border-top is read before border-bottom";
  // The border shorthand is read before the single sides, so it outweighs the border-top of 0px
  // still on this cell.
  table.rows[0].cells[1].style.set("border", "1px solid");
  EXPECT_TRUE(tableIsBordered(table));
  setTableBordered(table, true);
  for (const RichTableCell& cell : table.rows[0].cells) {
    EXPECT_EQ(cell.style.get("border"), "1px solid #c8ccd2");
    // The single sides must go when the shorthand is set, or an old border-top of 0px would still
    // hide one edge.
    EXPECT_FALSE(cell.style.has("border-top"));
    EXPECT_FALSE(cell.style.has("border-bottom"));
  }
  EXPECT_FALSE(table.attributes.has("border"));
  setTableBordered(table, false);
  EXPECT_FALSE(tableIsBordered(table));
}

TEST(RichTableOps, ColumnWeightsComeFromStoredWidthsElseAFullRowOfSingleCells) {
  RichTable table = tableOf({{{"all", 3}}, {{"a", 1}, {"b", 1}, {"c", 1}}});
  // The first row's one cell spans the whole table and says nothing about single columns, so the
  // second row is used; without widths its columns weigh the same.
  EXPECT_EQ(tableColumnWeights(table), (std::vector<double>{1, 1, 1}));
  table.rows[1].cells[0].style.set("width", "20%");
  table.rows[1].cells[1].attributes.set("width", "30");
  table.rows[1].cells[2].style.set("width", "50.5px");
  // Only the numbers count, from the style or the attribute, whatever their unit: 20%, 30 and
  // 50.5px give 20, 30 and 50.5.
  EXPECT_EQ(tableColumnWeights(table), (std::vector<double>{20, 30, 50.5}));
  table.widths = std::vector<double>{1, 2};
  EXPECT_EQ(tableColumnWeights(table), (std::vector<double>{20, 30, 50.5})) << "a different count is ignored";
  table.widths = std::vector<double>{1, 2, 3};
  // Stored widths come first once there is one for each of the three columns.
  EXPECT_EQ(tableColumnWeights(table), (std::vector<double>{1, 2, 3}));
}

TEST(RichTableOps, CssColoursReadAsCellsCarryThem) {
  struct Case {
    std::string text;
    std::optional<std::string> hex;
  };
  // A channel over 255 wraps around instead of stopping there: 300 - 256 = 44, which is 2C. Short
  // hex digits are doubled and the alpha of rgba is dropped. White and grey are known by name,
  // while blue isn't.
  const std::vector<Case> cases = {
      {"#ABC", "#AABBCC"},  {"rgb(300, 0, 0)", "#2C0000"}, {"rgba(0,0,0,0.5)", "#000000"}, {" WHITE ", "#FFFFFF"},
      {"grey", "#808080"},  {"transparent", std::nullopt}, {"#abcd", std::nullopt},       {"", std::nullopt},
      {"blue", std::nullopt}, {"#e0f2fe", "#E0F2FE"},
  };
  for (const Case& c : cases) {
    const auto colour = parseCssColor(c.text);
    // Stops the test on a mismatch, so the expected value below is read only when there is one.
    ASSERT_EQ(colour.has_value(), c.hex.has_value()) << c.text;
    if (colour) {
      EXPECT_EQ(colour->hex(), *c.hex) << c.text;
    }
  }
}

TEST(RichTableOps, ACellOfOneParagraphKeepsItsInnerHtmlAndAlignment) {
  struct Case {
    std::string html, stored;
    std::optional<std::string> align;
  };
  // A lone paragraph is unwrapped and its alignment moves to the cell; having none, it clears the
  // cell's earlier "right". Two paragraphs, or one with a class, would lose something by
  // unwrapping, so they are stored whole and the cell's alignment stays.
  const std::vector<Case> cases = {
      {"<p>A <b>b</b></p>", "A <b>b</b>", std::nullopt},
      {"<p style=\"text-align: center\">A</p>\n", "A", "center"},
      {"<p>A</p><p>B</p>", "<p>A</p><p>B</p>", "right"},
      {"<p class=\"x\">A</p>", "<p class=\"x\">A</p>", "right"},
  };
  for (const Case& c : cases) {
    RichTableCell cell;
    cell.style.set("text-align", "right");
    storeCellHtml(cell, c.html);
    EXPECT_EQ(cell.html, c.stored) << c.html;
    EXPECT_EQ(cell.style.get("text-align"), c.align) << c.html;
  }
}

TEST(RichTableOps, ColoursAndAlignmentsOfACell) {
  RichTableCell cell;
  cell.style.set("background", "red");
  EXPECT_EQ(cellBackground(cell), "red");
  setCellBackground(cell, "#fef9c3");
  // The old shorthand is removed when a colour is set, so the cell doesn't carry two backgrounds
  // at once.
  EXPECT_FALSE(cell.style.has("background"));
  EXPECT_EQ(cellBackground(cell), "#fef9c3");
  setCellBackground(cell, std::nullopt);
  EXPECT_EQ(cellBackground(cell), std::nullopt);
  setCellTextAlign(cell, "right");
  EXPECT_EQ(cell.style.get("text-align"), "right");
  setCellTextAlign(cell, "left");
  // Left is the default and is stored as no alignment.
  EXPECT_FALSE(cell.style.has("text-align"));
}

TEST(RichTableOps, ATableIsFoundByItsIdStoredInPlaceAndDeletedUndoably) {
  RichEditorController controller(std::string("<p>Trước</p>"));
  // The paragraph's text has five characters, so the caret stands at its end.
  controller.documentController().updateSelection(richtext::TextSelection::collapsed(5));
  const RichTable table = insertTable(controller, 1, 2);
  const std::optional<std::size_t> offset = findTableOffset(controller, table.id);
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(findTableOffset(controller, "t-none"), std::nullopt);

  // Works on a copy of the live model and puts it back under the same id, as typing in a cell
  // would; the document's embed isn't edited directly.
  RichTable typed = *richTableRegistry().find(table.id);
  typed.rows[0].cells[0].html = "typed";
  richTableRegistry().put(typed);
  EXPECT_NE(controller.toHtml().find("typed"), std::string::npos) << "the export reads the live model";

  deleteTable(controller, table.id);
  EXPECT_EQ(findTableOffset(controller, table.id), std::nullopt);
  // Deleting also takes the model out of the registry, so undo can't rely on finding it there.
  EXPECT_EQ(richTableRegistry().find(table.id), nullptr);
  controller.documentController().undo();
  ASSERT_TRUE(findTableOffset(controller, table.id).has_value());
  const richtext::Op& op = controller.documentController().document().ops()[1];
  ASSERT_TRUE(op.isEmbedInsert());
  // The embed brought back holds the typed text, so the live cells must have reached the document
  // by the time the table was deleted.
  EXPECT_NE(op.embed->data.find("typed"), std::string::npos) << "undo brings the cells back as typed";
}

}  // namespace
}  // namespace qv::editor
