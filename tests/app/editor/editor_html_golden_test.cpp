// Golden cases of the HTML layer: HTML to operations, operations to HTML, and HTML loaded and
// saved again.
#include <gtest/gtest.h>

#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_image.h"
#include "app/editor/html/editor_html_import.h"
#include "tests/support/golden/test_golden_cases.h"

namespace qv::editor {
namespace {

using nlohmann::json;

std::string saved(const std::string& html) {
  const auto loaded = loadImportedHtml(html);
  return opsToHtml(loaded.ops, liveTableHtml, imageAltBySrc(html), imageAttributesBySrc(html), loaded.extras);
}

TEST(EditorHtmlGolden, ImportGivesTheseOperations) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/import_ops.txt")) {
    SCOPED_TRACE(goldenCase.name);
    EXPECT_EQ(htmlToOps(goldenCase.input).toJson(), json::parse(goldenCase.expected)) << htmlToOps(goldenCase.input).toJson().dump();
  }
}

TEST(EditorHtmlGolden, ExportGivesThisHtml) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/export_html.txt")) {
    SCOPED_TRACE(goldenCase.name);
    const auto ops = richtext::Delta::fromJson(json::parse(goldenCase.input));
    EXPECT_EQ(opsToHtml(ops, liveTableHtml, {}, {}, {}), goldenCase.expected);
  }
}

TEST(EditorHtmlGolden, LoadedAndSavedHtmlComesBack) {
  for (const auto& goldenCase : qv::test::readGoldenCases(QV_GOLDEN_DIR "/roundtrip.txt")) {
    SCOPED_TRACE(goldenCase.name);
    const std::string expected = goldenCase.expected.empty() ? goldenCase.input : goldenCase.expected;
    EXPECT_EQ(saved(goldenCase.input), expected);
    // What is saved once is saved the same way again.
    EXPECT_EQ(saved(expected), expected);
  }
}

}  // namespace
}  // namespace qv::editor
