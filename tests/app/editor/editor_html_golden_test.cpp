// Golden cases of the HTML layer: HTML to operations, operations to HTML, and HTML loaded and
// saved again.
#include <gtest/gtest.h>

#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_image.h"
#include "app/editor/html/editor_html_import.h"
#include "app/editor/html/editor_html_mail.h"
#include "app/editor/html/editor_html_paste.h"
#include "tests/support/golden/test_golden_cases.h"

namespace qv::editor {
namespace {

using nlohmann::json;

// Makes one full trip from HTML to operations and back. The alts and image attributes are
// collected from the input by src and passed to the export next to the operations and the extras
// of the load, as the export takes them separately.
std::string saved(const std::string& html) {
  const auto loaded = loadImportedHtml(html);
  return opsToHtml(loaded.ops, liveTableHtml, imageAltBySrc(html), imageAttributesBySrc(html), loaded.extras);
}

TEST(EditorHtmlGolden, ImportGivesTheseOperations) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/import_ops.txt")) {
    SCOPED_TRACE(goldenCase.name);
    // Both sides are compared as parsed JSON, so spacing in the golden file does not matter. The
    // dump shows the actual operations when a case fails.
    EXPECT_EQ(htmlToOps(goldenCase.input).toJson(), json::parse(goldenCase.expected)) << htmlToOps(goldenCase.input).toJson().dump();
  }
}

TEST(EditorHtmlGolden, ExportGivesThisHtml) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/export_html.txt")) {
    SCOPED_TRACE(goldenCase.name);
    const auto ops = richtext::Delta::fromJson(json::parse(goldenCase.input));
    // The maps and extras are empty, so the result depends on the operations and the table writer
    // alone.
    EXPECT_EQ(opsToHtml(ops, liveTableHtml, {}, {}, {}), goldenCase.expected);
  }
}

TEST(EditorHtmlGolden, LoadedAndSavedHtmlComesBack) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/roundtrip.txt")) {
    SCOPED_TRACE(goldenCase.name);
    // An empty expected part means that the input itself must come back unchanged.
    const std::string expected = goldenCase.expected.empty() ? goldenCase.input : goldenCase.expected;
    EXPECT_EQ(saved(goldenCase.input), expected);
    // What is saved once is saved the same way again.
    EXPECT_EQ(saved(expected), expected);
  }
}

TEST(EditorHtmlGolden, MailTablesInsideCellsBecomeDivs) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/mail_tables.txt")) {
    SCOPED_TRACE(goldenCase.name);
    EXPECT_EQ(mailHtmlWithTables(goldenCase.input), goldenCase.expected);
  }
}

TEST(EditorHtmlGolden, OfficeHtmlIsCleanedBeforeItIsPasted) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/office_clean.txt")) {
    SCOPED_TRACE(goldenCase.name);
    EXPECT_EQ(cleanOfficeHtml(goldenCase.input), goldenCase.expected);
  }
}

// A final line end is dropped when it carries no attributes, so "a\nb\n" becomes "a\nb" and the
// inner break stays. A line end with a header attribute is kept because it holds the line's
// format. A lone plain line end leaves no operations.
TEST(EditorHtmlGolden, APastedPlainLineLosesItsLineEnd) {
  struct Case {
    const char* ops;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b\n"}])", R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b"}])"},
      {R"([{"insert":"h"},{"insert":"\n","attributes":{"header":2}}])", R"([{"insert":"h"},{"insert":"\n","attributes":{"header":2}}])"},
      {R"([{"insert":"a\nb\n"}])", R"([{"insert":"a\nb"}])"},
      {R"([{"insert":"a\n"},{"insert":"b"},{"insert":"\n","attributes":{"header":1}}])",
       R"([{"insert":"a\n"},{"insert":"b"},{"insert":"\n","attributes":{"header":1}}])"},
      {R"([{"insert":"\n"}])", R"([])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimPastedLineEnd(richtext::Delta::fromJson(json::parse(c.ops))),
              richtext::Delta::fromJson(json::parse(c.expected)))
        << c.ops;
  }
}

// A case's input is the embed type on its first line and its data after it.
TEST(EditorHtmlGolden, CustomBlocksGiveThisHtml) {
  // An expected part that is empty here means that the block must render to nothing.
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/blocks_html.txt")) {
    SCOPED_TRACE(goldenCase.name);
    const auto newline = goldenCase.input.find('\n');
    const std::string type = goldenCase.input.substr(0, newline);
    // Without a line break the whole input is the type and the data must be empty. The test for
    // npos is needed because npos + 1 wraps to 0, and substr would then return the type again as
    // data.
    const std::string data = newline == std::string::npos ? "" : goldenCase.input.substr(newline + 1);
    // The list is new for each case, so the first block stored gets index 0, the number the marker
    // below must carry.
    std::vector<std::string> rawBlocks;
    const std::string marker = renderCustomEmbed(type, data, liveTableHtml, rawBlocks);
    if (goldenCase.expected.empty()) {
      EXPECT_EQ(marker, "");
      EXPECT_TRUE(rawBlocks.empty());
      // No block was stored in this case, so the checks below, which expect exactly one, must be
      // skipped.
      continue;
    }
    // The marker only holds a place: its number is the position in rawBlocks where the real HTML
    // waits.
    EXPECT_EQ(marker, "<x-re i=\"0\"></x-re>");
    ASSERT_EQ(rawBlocks.size(), 1u);
    EXPECT_EQ(rawBlocks[0], goldenCase.expected);
  }
}

}  // namespace
}  // namespace qv::editor
