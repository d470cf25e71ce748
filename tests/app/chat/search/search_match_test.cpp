// Where a search's terms are marked in a message, and where its excerpt starts.
#include <gtest/gtest.h>

#include "app/chat/search/search_match.h"

namespace qv::chat {
namespace {

using Ranges = std::vector<MatchRange>;

TEST(SearchMatchTest, RangesCountCodePointsOfTheTextAsWritten) {
  struct Case {
    const char* text;
    const char* query;
    Ranges expected;
  } cases[] = {
      {"Gửi anh báo giá", "bao gia", {{8, 11}, {12, 15}}},
      {"🙂 báo giá", "bao gia", {{2, 5}, {6, 9}}},  // an emoji is one character, not two or four
      {"Xin chào", "xin chao", {{0, 3}, {4, 8}}},
      {"ĐƠN đơn", "don", {{0, 3}, {4, 7}}},
      {"aaaa", "aa", {{0, 2}, {2, 4}}},                  // one term's occurrences never overlap
      {"chao chao", "chao ch", {{0, 4}, {0, 2}, {5, 9}, {5, 7}}},  // sorted by start, earlier terms first
      {"ba\xCC\x81o gia\xCC\x81", "bao", {}},            // decomposed marks fold away: positions would shift
      {"báo giá", "!?", {}},                             // no term
      {"báo giá", "", {}},
      {"a\xFF" "b", "a", {}},                            // not UTF-8
      {"báo giá", "xyz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.query);
    EXPECT_EQ(matchRanges(c.text, c.query), c.expected);
  }
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(SearchMatchTest, TheExcerptStartsNearAFarFirstMatch) {
  // A first match at 100: 20 before it is 80, inside the word that starts at 71.
  const std::string far = repeat('x', 70) + " " + repeat('y', 29) + "báo giá cuối";
  Excerpt excerpt = excerptOf(far, "bao");
  EXPECT_TRUE(excerpt.cut);
  ASSERT_EQ(excerpt.parts.size(), 3u);
  EXPECT_EQ(excerpt.parts[0], (ExcerptPart{repeat('y', 29), false}));
  EXPECT_EQ(excerpt.parts[1], (ExcerptPart{"báo", true}));
  EXPECT_EQ(excerpt.parts[2], (ExcerptPart{" giá cuối", false}));

  // No blank before that point: the start is the text's own.
  excerpt = excerptOf(repeat('z', 100) + " bao", "bao");
  EXPECT_FALSE(excerpt.cut);
  EXPECT_EQ(excerpt.parts.front(), (ExcerptPart{repeat('z', 100) + " ", false}));

  // A first match at 35 (or exactly 40) shows the body from its start.
  for (std::size_t at : {35u, 40u}) {
    excerpt = excerptOf(repeat('a', at - 1) + " giá", "gia");
    EXPECT_FALSE(excerpt.cut) << at;
    EXPECT_EQ(excerpt.parts.back(), (ExcerptPart{"giá", true})) << at;
  }
}

TEST(SearchMatchTest, AMatchInsideAnEarlierOneIsNotMarked) {
  Excerpt excerpt = excerptOf("chào chị", "chao hao ch");
  EXPECT_EQ(excerpt, (Excerpt{false, {{"chào", true}, {" ", false}, {"ch", true}, {"ị", false}}}));
  EXPECT_EQ(excerptOf("báo giá", "..."), (Excerpt{false, {{"báo giá", false}}}));
  EXPECT_EQ(excerptOf("ba\xCC\x81o", "bao"), (Excerpt{false, {{"ba\xCC\x81o", false}}})) << "shown, not marked";
}

}  // namespace
}  // namespace qv::chat
