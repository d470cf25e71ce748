// Every text the code passes to translateText has an English entry, and every entry keeps its
// source's placeholders and the spaces at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/core_translate.h"
#include "tests/app/core_translate/translation_scan.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;

// Sorting lets the English put placeholders in another order, while repeats still count: "{p} {p}"
// and "{p}" give lists of different length.
std::vector<std::string> sortedPlaceholders(std::string_view text) {
  auto names = placeholderNames(text);
  std::sort(names.begin(), names.end());
  return names;
}

std::string_view leadingSpace(std::string_view text) {
  // For an empty or all-blank text the search returns npos, and min turns that into the full size,
  // so the whole text counts as leading space.
  return text.substr(0, std::min(text.find_first_not_of(" \t\n"), text.size()));
}

std::string_view trailingSpace(std::string_view text) {
  const auto last = text.find_last_not_of(" \t\n");
  // An all-blank text is its own trailing space too, matching leadingSpace.
  return last == std::string_view::npos ? text : text.substr(last + 1);
}

// Why the English text does not fit its source, or "" when it does.
std::string mismatch(std::string_view source, std::string_view english) {
  if (sortedPlaceholders(source) != sortedPlaceholders(english)) return "placeholders differ";
  if (leadingSpace(source) != leadingSpace(english)) return "leading spaces differ";
  if (trailingSpace(source) != trailingSpace(english)) return "trailing spaces differ";
  return "";
}

TEST(TranslationScanTest, FindsLiteralsTheWayTheCompilerReadsThem) {
  // Cases whose code itself holds )" use the delimiters -- and ~ so that it does not end the outer
  // literal early. The expected "\xc3\xa0" "AA" is split because a joined \xa0AA would read both
  // letters as hex digits.
  struct Case {
    const char* code;
    std::vector<std::string> texts;
  } cases[] = {
      {R"(translateText("Lưu");)", {"Lưu"}},
      {R"(qv::core::translateText ( "Xoá {n} tin" , {{"n", n}});)", {"Xoá {n} tin"}},
      {R"(translateText("Bấm \"Gửi lại\" \\ thử"))", {"Bấm \"Gửi lại\" \\ thử"}},
      {"translateText(\"Dòng một \"\n    \"dòng hai\")", {"Dòng một dòng hai"}},
      {R"(translateText("a" /* giữa */ "b" // cuối
          "c"))", {"abc"}},
      {R"(translateText(u8"\u00e0\x41\101"))", {"\xc3\xa0" "AA"}},
      {R"--(translateText(R"(thô "nguyên" \n)"))--", {"thô \"nguyên\" \\n"}},
      {R"(translateText(text); translateText("a" + b); myTranslateText("x"); translateTextOf("y");)", {}},
      {R"~(// translateText("trong chú thích")
          /* translateText("cũng thế") */ auto s = "translateText(\"chuỗi\")"; char q = '"';
          int n = 1'000; translateText("sau"))~", {"sau"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const auto& found : test::findTranslatedTexts(c.code)) texts.push_back(found.text);
    EXPECT_EQ(texts, c.texts) << c.code;
  }
  auto found = test::findTranslatedTexts("\n\ntranslateText(\n\"x\")");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 3);
}

TEST(TranslationScanTest, EntriesKeepPlaceholdersAndEdgeSpaces) {
  EXPECT_EQ(mismatch("  bởi {p}", "  by {p}"), "");
  EXPECT_EQ(mismatch("{a} và {b}", "{b} and {a}"), "");
  EXPECT_NE(mismatch("  bởi {p}", " by {p}"), "");
  EXPECT_NE(mismatch("bởi {p} ", "by {p}"), "");
  // Placeholder names are compared with their case, so {P} does not stand for {p}.
  EXPECT_NE(mismatch("bởi {p}", "by {P}"), "");
  EXPECT_NE(mismatch("{p} {p}", "{p}"), "");

  for (const TranslationEntry& entry : englishTable()) {
    EXPECT_EQ(mismatch(entry.source, entry.english), "")
        << "entry \"" << entry.source << "\" -> \"" << entry.english << "\"";
  }
}

TEST(TranslationScanTest, EveryTranslatedLiteralHasAnEnglishEntry) {
  // QV_SOURCE_DIR must be defined at compile time as the folder that holds app and engine/toolkit.
  const fs::path root = QV_SOURCE_DIR;
  std::size_t scanned = 0;
  for (const char* folder : {"app", "engine/toolkit"}) {
    // A missing folder makes the iterator throw, which gtest reports as a failure, so a renamed
    // folder does not pass unnoticed.
    for (const auto& item : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = item.path().extension().string();
      if (!item.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".cc" && ext != ".hpp")) continue;
      std::ifstream in(item.path());
      std::stringstream code;
      code << in.rdbuf();
      ++scanned;
      for (const auto& found : test::findTranslatedTexts(code.str())) {
        const std::string where = fs::relative(item.path(), root).string() + ":" + std::to_string(found.line);
        // Asks the table directly: translateText would fall back to the Vietnamese source and hide
        // a missing entry.
        auto english = englishFor(found.text);
        if (!english) {
          // ADD_FAILURE does not end the test, so one run lists all the texts that lack an entry
          // or do not fit it.
          ADD_FAILURE() << where << ": no English entry for \"" << found.text << "\"";
        } else if (std::string why = mismatch(found.text, *english); !why.empty()) {
          ADD_FAILURE() << where << ": " << why << " in \"" << found.text << "\" -> \"" << *english << "\"";
        }
      }
    }
  }
  // With no file scanned the loops would report nothing and the test would pass without checking
  // anything.
  EXPECT_GT(scanned, 0u) << "no source files under " << root;
}

}  // namespace
}  // namespace qv::core
