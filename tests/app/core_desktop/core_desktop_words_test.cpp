// The folded search form of texts and the word search of filter boxes.
#include <gtest/gtest.h>

#include "app/core/core_desktop_words.h"

namespace qv::core {
namespace {

TEST(DesktopWordsTest, FoldingLowersAndDropsVietnameseMarks) {
  const std::pair<const char*, const char*> cases[] = {
      {"Báo giá tháng 3", "bao gia thang 3"},
      {"ĐƯỜNG Đi", "duong di"},
      {"Ỹ ỵ Ơ ờ Ă ẵ", "y y o o a a"},
      {"e\xCC\x81", "e"},         // a combining acute (U+0301) is dropped
      {"Ñ ß €", "ñ ß €"},         // other letters keep their marks
      {"a\xFF" "B", "a\xFF" "b"},  // a byte that is not UTF-8 stays
      {"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(foldSearchText(input), expected) << input;
}

TEST(DesktopWordsTest, EveryQueryWordMustOccurInAnyOrder) {
  struct Case {
    const char* text;
    const char* query;
    bool matches;
  } cases[] = {
      {"Báo giá tháng 3", "bao gia", true},
      {"Báo giá tháng 3", "gia", true},
      {"Báo giá tháng 3", "tháng báo", true},  // order does not matter
      {"Báo giá tháng 3", "BÁO  \t GIÁ", true},
      {"Báo giá tháng 3", "  ", true},  // only blanks: everything matches
      {"", "", true},
      {"", "a", false},
      {"Báo giá tháng 3", "bao gia 4", false},  // one word missing is enough
      {"Báo giá tháng 3", "baogia", false},      // words stay apart in the query
      {"Báo giá", "o g", true},                  // substrings, also across words of the text
      {"Báo giá", "\xC2\xA0gia\xE3\x80\x80" "bao\xC2\xA0", true},  // no-break and ideographic spaces split too
      {"Đà Nẵng", "da nang", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesAllWords(c.text, c.query), c.matches) << "\"" << c.text << "\" / \"" << c.query << "\"";
  }
}

TEST(DesktopWordsTest, SearchTermsAreTheRunsOfLettersAndDigits) {
  using Terms = std::vector<std::string>;
  const std::pair<const char*, Terms> cases[] = {
      {"xin chào, Đức!", Terms{"xin", "chào", "Đức"}},
      {"a\"b*c-d(e)", Terms{"a", "b", "c", "d", "e"}},
      {"số 12a", Terms{"số", "12a"}},
      {"🙂日本🙂", Terms{"日本"}},
      {"a\xFF" "b", Terms{"a", "b"}},  // a byte that is not UTF-8 separates
      {"e\xCC\x81", Terms{"e"}},      // a combining mark is no letter
      {" ,;\"* ", Terms{}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(searchTerms(input), expected) << input;
}

}  // namespace
}  // namespace qv::core
