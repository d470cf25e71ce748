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
  EXPECT_EQ(table.rows[0].section, "thead");
  EXPECT_EQ(table.rows[1].section, std::nullopt);
  EXPECT_EQ(table.rows[2].section, "tfoot");
  EXPECT_EQ(table.rows[1].cells[0].colspan, 1);
  EXPECT_EQ(table.rows[1].cells[0].rowspan, 1);
  EXPECT_EQ(table.widths, (std::vector<double>{20, 30, 50}));
  EXPECT_EQ(table.colgroupKey(), "1|20.0,30.0,50.0");
  EXPECT_FALSE(tableOf("<table><colgroup><col style=\"width:20%\"><col></colgroup><tr><td>a</td></tr></table>").widths);
}

TEST(EditorHtmlTable, WritesEachKeyOnlyWhenItHoldsSomething) {
  RichTable table;
  table.id = "t1";
  table.rows.push_back({{cellWith("x")}, {}, {}, std::nullopt});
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
  EXPECT_EQ(withoutId->id.front(), 't');
}

TEST(EditorHtmlTable, GridCoversRowspans) {
  const RichTable table = tableOf("<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  const auto grid = table.grid();
  ASSERT_EQ(grid[1].size(), 2u);
  EXPECT_TRUE(grid[1][0].covered);
  EXPECT_EQ(grid[1][1].column, 1);
  EXPECT_EQ(table.columnCount(), 2);
}

TEST(EditorHtmlTable, RendersSectionsColumnsAndCells) {
  struct Case {
    const char* name;
    const char* json;
    const char* html;
  };
  const Case cases[] = {
      {"widths as percentages", R"({"id":"a","r":[{"c":[{"h":"1"},{"h":"2"},{"h":"3"}]}],"w":[1,1,2]})",
       "<table><colgroup><col style=\"width: 25.00%\"><col style=\"width: 25.00%\"><col style=\"width: "
       "50.00%\"></colgroup><tbody><tr><td>1</td><td>2</td><td>3</td></tr></tbody></table>"},
      {"a kept column group that still fits",
       R"({"id":"a","r":[{"c":[{"h":"1"}]}],"w":[5],"cg":"<colgroup><col width=\"5\"></colgroup>","cgf":"1|5.0"})",
       "<table><colgroup><col width=\"5\"></colgroup><tbody><tr><td>1</td></tr></tbody></table>"},
      {"sections open and close",
       R"({"id":"a","r":[{"c":[{"h":"h"}],"sec":"thead"},{"c":[{"h":"b"}]},{"c":[{"h":"h2"}],"sec":"thead"}]})",
       "<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody><thead><tr><td>h2</td></tr></thead></table>"},
      {"no rows", R"({"id":"a","r":[]})", "<table><tbody></tbody></table>"},
      {"rowspan only, escaped attributes",
       R"({"id":"a","r":[{"c":[{"h":"x","rs":2,"a":{"title":"a\"&<>'"}}]}]})",
       "<table><tbody><tr><td title=\"a&quot;&amp;&lt;>'\" rowspan=\"2\">x</td></tr></tbody></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> raw;
    EXPECT_EQ(renderCustomEmbed("rich-table", c.json, nullptr, raw), "<x-re i=\"0\"></x-re>");
    EXPECT_EQ(raw.at(0), c.html);
  }
}

TEST(EditorHtmlTable, GalleryClassesFollowTheImageCount) {
  struct Case {
    const char* json;
    const char* html;
  };
  const Case cases[] = {
      {R"({"i":["<img src=\"1\">","<img src=\"2\">"]})",
       "<div class=\"show_flex_detail flex_2\" style=\"display: flex;\"><img src=\"1\"><img src=\"2\"></div>"},
      {R"({"i":["<img src=\"1\">","<img src=\"2\">"],"a":{"class":"row flex_3 show_flex_detail","style":"gap:4px"}})",
       "<div class=\"row show_flex_detail flex_2\" style=\"gap:4px\"><img src=\"1\"><img src=\"2\"></div>"},
      {R"({"i":["<img src=\"1\">"],"a":{"class":"row"}})",
       "<div class=\"show_flex_detail row flex_1\" style=\"display: flex;\"><img src=\"1\"></div>"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> raw;
    renderCustomEmbed("rich-gallery", c.json, nullptr, raw);
    EXPECT_EQ(raw.at(0), c.html);
  }
}

TEST(EditorHtmlTable, PastedTablesGetNewRegisteredIds) {
  const std::string data = R"({"v":1,"id":"told","r":[{"c":[{"h":"x"}]}]})";
  richtext::Delta copied;
  copied.insert(richtext::Embed{"rich-table", data}, {{"renderAsBlock", true}}).insert("\n");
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
  RichTable live;
  live.id = "tlive";
  live.rows.push_back({{cellWith("edited")}, {}, {}, std::nullopt});
  richTableRegistry().put(live);
  EXPECT_EQ(liveTableHtml("rich-table", R"({"v":1,"id":"tlive","r":[]})"),
            "<table><tbody><tr><td>edited</td></tr></tbody></table>");
  EXPECT_FALSE(liveTableHtml("rich-table", R"({"v":1,"id":"tgone","r":[]})"));
  EXPECT_FALSE(liveTableHtml("rich-raw", R"({"id":"tlive"})"));
  richTableRegistry().remove("tlive");
}

}  // namespace
}  // namespace qv::editor
