/*
 * Runs HTML through the import functions and compares what comes out with exact text, maps or
 * deltas. importHtml splits its input into prepared HTML, separated blocks and extras, the last
 * holding styles and attributes that the prepared HTML no longer carries. imageAltBySrc and
 * imageAttributesBySrc read pictures straight from the markup, while htmlToOps goes on to the
 * delta. Broken, absent and very deeply nested input is covered as well.
 */
#include <gtest/gtest.h>

#include "app/editor/html/editor_html_import.h"
#include "app/editor/html/editor_html_image.h"
#include "app/editor/html/editor_html_table.h"

namespace qv::editor {
namespace {

TEST(EditorHtmlImport, KeepsWhatTheDocumentCannotHold) {
  const ImportedHtml imported = importHtml(
      "<p style=\"margin-left: 80px; line-height: 2\">x</p>"
      "<p><a href=\"https://a.example\" target=\"_blank\">a</a> <a href=\"https://a.example\" target=\"_self\">b</a></p>"
      "<p><a href=\"https://l.example\" class=\"box\"><img src=\"i.png\"></a></p>");
  // The 38 characters end with the second paragraph's opening tag. They show the 80px margin
  // rewritten as 32px of padding and line-height gone from the markup, without fixing how the
  // links are written.
  EXPECT_EQ(imported.preparedHtml.substr(0, 38), "<p style=\"padding-left: 32px\">x</p><p>");
  ASSERT_EQ(imported.extras.blocks.size(), 1u);
  EXPECT_EQ(imported.extras.blocks[0].styles, (StyleMap{{"line-height", "2"}}));
  EXPECT_EQ(imported.extras.blocks[0].text, "x");
  // Both links share one address, so the extras keep a list under it in document order; the
  // position tells which link an entry belongs to.
  const auto& links = imported.extras.links.at("https://a.example");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], (AttributeMap{{"target", "_blank"}}));
  EXPECT_EQ(links[1], (AttributeMap{{"target", "_self"}}));
  // A linked image is keyed by its src, so the address has to be stored among the attributes.
  EXPECT_EQ(imported.extras.imageLinks.at("i.png"), (AttributeMap{{"href", "https://l.example"}, {"class", "box"}}));
  EXPECT_EQ(imported.extras.fonts.size(), 0u);
}

TEST(EditorHtmlImport, AWrappedTableKeepsTheWrapAttributes) {
  const ImportedHtml imported = importHtml("<div class=\"wc-table-wrap\"><table><tr><td>a</td></tr></table></div>");
  ASSERT_EQ(imported.blocks.size(), 1u);
  EXPECT_EQ(imported.blocks[0].type, "rich-table");
  const auto table = richTableFromJsonText(imported.blocks[0].data);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->wrap, (AttributeMap{{"class", "wc-table-wrap"}}));
  // The table leaves a placeholder paragraph behind; its bytes are UTF-8 for U+27E6 and U+27E7,
  // around the number of the only block, 0.
  EXPECT_EQ(imported.preparedHtml, "<p>\xE2\x9F\xA6RE:0\xE2\x9F\xA7</p>");
}

TEST(EditorHtmlImport, ReadsImageAltsAndAttributesByTheirSrc) {
  const std::string html =
      "<p><img src=\"a.png\" alt=\" A &amp; B \" width=\"300\" class=\"c\" data-src=\"d.png\" style=\"border: 0\" "
      "loading=\"lazy\" height=\"20\"><IMG SRC='b.png' ALT=''></p>";
  // The alt is decoded and trimmed, and an empty alt makes no entry at all.
  EXPECT_EQ(imageAltBySrc(html), (std::map<std::string, std::string>{{"a.png", "A & B"}}));
  const auto attributes = imageAttributesBySrc(html);
  const ImageAttributes& a = attributes.at("a.png");
  EXPECT_EQ(a.cssClass, "c");
  EXPECT_EQ(a.dataSrc, "d.png");
  // The width attribute joins the style as 300px, while height turns up neither here nor in the
  // others.
  EXPECT_EQ(a.style, (StyleMap{{"border", "0"}, {"width", "300px"}}));
  EXPECT_EQ(a.others, (AttributeMap{{"loading", "lazy"}}));
  EXPECT_EQ(attributes.count("b.png"), 1u);
}

TEST(EditorHtmlImport, ExtrasMergeWithOrWithoutTheWrapper) {
  RichHtmlExtras mine;
  mine.links["h"] = {AttributeMap{{"a", "1"}}};
  mine.wrapper = "<div class=\"x\">";
  RichHtmlExtras other;
  other.links["h"] = {AttributeMap{{"a", "2"}}};
  other.fonts["arial"] = "Arial, x";
  mine.mergeFrom(other);
  // Lists under the same key are joined, one entry from each side, not replaced.
  EXPECT_EQ(mine.links["h"].size(), 2u);
  EXPECT_EQ(mine.wrapper, "<div class=\"x\">");
  // With true the other side's wrapper is taken even though it is unset, which clears this one.
  // The links are appended again, so the JSON below begins a third entry.
  mine.mergeFrom(other, true);
  EXPECT_FALSE(mine.wrapper);
  EXPECT_EQ(mine.toJsonText().substr(0, 40), R"({"links":{"h":[{"a":"1"},{"a":"2"},{"a":)");
  mine.clear();
  EXPECT_TRUE(mine.links.empty() && mine.fonts.empty());
}

TEST(EditorHtmlImport, ReadsTheCheckedStateOfToDoItemsInBothForms) {
  using richtext::Delta;
  // A delta keeps list formatting on the newline that ends the line, not on its text.
  const auto line = [](const char* list) { return richtext::Attributes{{"list", list}}; };
  struct Case {
    const char* html;
    Delta expected;
  };
  const Case cases[] = {
      // As the export writes it: the state is each item's own mark.
      {"<ul><li style=\"list-style-type:&#39;\\2610&#39;;padding-left: 0.5em;\">todo</li>"
       "<li style=\"list-style-type:&#39;\\2611&#39;;padding-left: 0.5em;\">done</li><li>plain</li></ul>",
       Delta().insert("todo").insert("\n", line("unchecked")).insert("done").insert("\n", line("checked"))
           .insert("plain").insert("\n", line("bullet"))},
      // The mark written as the character itself.
      {"<ul><li style=\"list-style-type: '\xE2\x98\x91'\">done</li></ul>",
       Delta().insert("done").insert("\n", line("checked"))},
      // Stored HTML of the older form: the state on the whole list.
      {"<ul data-checked=\"true\"><li>done</li></ul><ul data-checked=\"false\"><li>todo</li></ul>",
       Delta().insert("done").insert("\n", line("checked")).insert("todo").insert("\n", line("unchecked"))},
      {"<ul data-checked=\"unchecked\"><li>todo</li></ul>", Delta().insert("todo").insert("\n", line("unchecked"))},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlToOps(std::string(c.html)).toJson().dump(), c.expected.toJson().dump()) << c.html;
}

TEST(EditorHtmlImport, DeepNestingIsReadAsItsText) {
  std::string deep;
  // This opens 40000 elements and closes none, so a reader that recursed per level would risk
  // running out of stack.
  for (int i = 0; i < 20000; ++i) deep += "<div><b>";
  deep += "core";
  const auto ops = htmlToOps(deep);
  EXPECT_NE(ops.plainText().find("core"), std::string::npos);
  EXPECT_EQ(ops.plainText().back(), '\n');
  EXPECT_FALSE(richTableFromJsonText(std::string(5000, '[') + std::string(5000, ']')));
}

TEST(EditorHtmlImport, BrokenHtmlNeverFails) {
  EXPECT_EQ(htmlToOps(std::string("<p>a</div></div>b<")).plainText().back(), '\n');
  // No HTML at all still gives a document of one newline.
  EXPECT_EQ(htmlToOps(std::nullopt).toJson().dump(), R"([{"insert":"\n"}])");
  EXPECT_TRUE(htmlExtrasOf(std::string("")).blocks.empty());
}

}  // namespace
}  // namespace qv::editor
