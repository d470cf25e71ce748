// Literal, caseless and whole-word search over plain text, offsets in characters.
#include <gtest/gtest.h>

#include "app/editor/tools/editor_find_matches.h"

namespace qv::editor {
namespace {

struct Case {
  const char* text;
  const char* query;
  bool matchCase;
  bool wholeWord;
  std::vector<TextMatch> expected;
};

TEST(FindMatches, FindsTheQueryLiterallyWithTheOptionsGiven) {
  const std::vector<Case> cases = {
      {"xa+b aab a+b", "a+b", false, false, {{1, 3}, {9, 3}}},
      {"a.c abc", ".", false, false, {{1, 1}}},
      {"(x) [y]", "(x)", false, false, {{0, 3}}},
      {"bàn an. (an) an_1 an1 an", "an", false, true, {{4, 2}, {9, 2}, {22, 2}}},
      {"ban an", "an", false, false, {{1, 2}, {4, 2}}},
      {"ban an", "an", false, true, {{4, 2}}},
      // A letter outside ASCII, before or after, is part of the word.
      {"ăan anư an", "an", false, true, {{8, 2}}},
      {"ăan anư an", "an", false, false, {{1, 2}, {4, 2}, {8, 2}}},
      {"đà Đà ĐÀ", "Đà", false, false, {{0, 2}, {3, 2}, {6, 2}}},
      {"đà Đà ĐÀ", "Đà", true, false, {{3, 2}}},
      {"aaaa", "aa", false, false, {{0, 2}, {2, 2}}},
      {"anything", "", false, false, {}},
      {"line\nline", "line", false, true, {{0, 4}, {5, 4}}},
      // The Kelvin sign is one character of three bytes that folds to k.
      {"x\u212Ay k", "k", false, false, {{1, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findTextMatches(c.text, c.query, c.matchCase, c.wholeWord), c.expected)
        << "\"" << c.query << "\" in \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace qv::editor
