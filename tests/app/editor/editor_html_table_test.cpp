/*
 * Covers the table model on its way between HTML, JSON and the registry of live tables.
 * tableFromHtml and the JSON readers build a RichTable, toJsonText writes it compactly, and grid
 * lays its cells out by column. The registry ties a table's id to the current model, which lets an
 * export use edits that the embed in the document does not hold yet.
 */
#include <gtest/gtest.h>

#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/html/editor_html_table.h"
#include "platform/richtext/richtext_dom.h"

namespace qv::editor {
namespace {

using nlohmann::json;

RichTableCell cellWith(const std::string& html) {
  RichTableCell cell;
  cell.html = html;
  return cell;
}

// Takes the first table in the HTML, so the text must contain one: front() on an empty list is
// undefined.
RichTable tableOf(const std::string& html) {
  auto fragment = richtext::parseHtmlFragment(html);
  return tableFromHtml(*fragment->descendantElements("table").front());
}

TEST(EditorHtmlTable, ReadsRowsSpansAndWidthsFromHtml) {
  const RichTable table = tableOf(
      "<table><colgroup><col style=\"width:20%\"><col width=\"30%\"><col style=\"width: 50%\"></colgroup>"
      "<tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td colspan=\"0\" rowspan=\"x\">b</td></tr></tbody>"
      "<thead><tr><th>h</th></tr></thead></table>");
  ASSERT_EQ(table.rows.size(), 3u);
  // The source has foot, body, head; the rows come out as head, body, foot, and body rows carry no
  // section.
  EXPECT_EQ(table.rows[0].section, "thead");
  EXPECT_EQ(table.rows[1].section, std::nullopt);
  EXPECT_EQ(table.rows[2].section, "tfoot");
  // A span of 0 and one that is not a number both fall back to 1.
  EXPECT_EQ(table.rows[1].cells[0].colspan, 1);
  EXPECT_EQ(table.rows[1].cells[0].rowspan, 1);
  EXPECT_EQ(table.widths, (std::vector<double>{20, 30, 50}));
  EXPECT_EQ(table.colgroupKey(), "1|20.0,30.0,50.0");
  // One column without a width leaves the whole table without widths.
  EXPECT_FALSE(tableOf("<table><colgroup><col style=\"width:20%\"><col></colgroup><tr><td>a</td></tr></table>").widths);
}

TEST(EditorHtmlTable, WritesEachKeyOnlyWhenItHoldsSomething) {
  RichTable table;
  table.id = "t1";
  table.rows.push_back({{cellWith("x")}, {}, {}, std::nullopt});
  // Spans of 1, a false header flag and empty maps are left out.
  EXPECT_EQ(table.toJsonText(), R"({"v":1,"id":"t1","r":[{"c":[{"h":"x"}]}]})");
  RichTableCell full{"<b>y</b>", true, 2, 3, {{"color", "red"}}, {{"class", "c"}}};
  EXPECT_EQ(full.toJson().dump(), R"({"h":"<b>y</b>","th":true,"cs":2,"rs":3,"s":{"color":"red"},"a":{"class":"c"}})");
  const auto read = RichTableCell::fromJson(json::parse(R"({"h":"z"})"));
  EXPECT_EQ(read.colspan, 1);
  EXPECT_FALSE(richTableFromJsonText(R"({"r":[1]})"));
  EXPECT_FALSE(richTableFromJsonText("[]"));
  EXPECT_FALSE(richTableFromJsonText(R"({"id":5})"));
  const auto withoutId = richTableFromJsonText(R"({"r":[]})");
  ASSERT_TRUE(withoutId);
  // A table stored without an id is still readable and gets a generated one starting with t.
  EXPECT_EQ(withoutId->id.front(), 't');
}

TEST(EditorHtmlTable, GridCoversRowspans) {
  const RichTable table = tableOf("<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  const auto grid = table.grid();
  // The second row has one cell in the HTML but two grid entries: column 0 is covered by the
  // rowspan above, which pushes "c" to column 1.
  ASSERT_EQ(grid[1].size(), 2u);
  EXPECT_TRUE(grid[1][0].covered);
  EXPECT_EQ(grid[1][1].column, 1);
  EXPECT_EQ(table.columnCount(), 2);
}

TEST(EditorHtmlTable, PastedTablesGetNewRegisteredIds) {
  const std::string data = R"({"v":1,"id":"told","r":[{"c":[{"h":"x"}]}]})";
  richtext::Delta copied;
  copied.insert(richtext::Embed{"rich-table", data}, {{"renderAsBlock", true}}).insert("\n");
  // The same copy is renewed twice, as in two pastes; sharing an id would make both tables share
  // one live model.
  const auto first = renewTableIds(copied);
  const auto second = renewTableIds(copied);
  const auto idOf = [](const richtext::Delta& delta) { return *tableIdOf(delta.ops()[0].embed->data); };
  EXPECT_NE(idOf(first), "told");
  EXPECT_NE(idOf(first), idOf(second));
  EXPECT_TRUE(richTableRegistry().find(idOf(first)));
  EXPECT_TRUE(richTableRegistry().find(idOf(second)));
  EXPECT_EQ(first.ops()[0].attributes.count("renderAsBlock"), 1u);
  EXPECT_EQ(richTableRegistry().find(idOf(first))->rows[0].cells[0].html, "x");
}

TEST(EditorHtmlTable, ExportFindsTheLiveModel) {
  const std::string stored = R"({"v":1,"id":"tlive","r":[]})";
  RichTable live;
  live.id = "tlive";
  // This ties the model to the exact embed data; the later put without data replaces the model and
  // keeps that tie.
  richTableRegistry().put(live, stored);
  // Typed in since: the model still stands for the embed it was made from.
  live.rows.push_back({{cellWith("edited")}, {}, {}, std::nullopt});
  richTableRegistry().put(live);
  EXPECT_EQ(liveTableHtml("rich-table", stored), "<table><tbody><tr><td>edited</td></tr></tbody></table>");
  EXPECT_FALSE(liveTableHtml("rich-table", R"({"v":1,"id":"tlive","r":[],"b":false})"))
      << "an embed holding other data (an undo put it back) is exported from its own data";
  EXPECT_FALSE(liveTableHtml("rich-table", R"({"v":1,"id":"tgone","r":[]})"));
  EXPECT_FALSE(liveTableHtml("rich-raw", R"({"id":"tlive"})"));
  // The registry is shared by the whole process, so the entry is taken out again.
  richTableRegistry().remove("tlive");
}

}  // namespace
}  // namespace qv::editor
