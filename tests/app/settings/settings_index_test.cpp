// The settings index and its search: results with and without diacritics, the score order, the
// words of a query, and the cutting of a text into matched runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings_index.h"

namespace qv::settings {
namespace {

std::vector<std::string> titlesFor(const std::string& query) {
  std::vector<std::string> titles;
  for (const auto& e : searchSettings(query)) titles.push_back(e.title);
  return titles;
}

TEST(SettingsSearchTest, ResultsComeInScoreThenSectionThenIndexOrder) {
  struct Case {
    const char* query;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      // Title, then group, then a keyword.
      {"pin", {"Mã PIN", "Khoá ngay", "Luôn hiện trên cùng"}},
      // The notification group "Chung" (2 each), then the section label "Chung" and a keyword (1 each).
      {"chung",
       {"Nhận thông báo", "Âm thanh", "Giờ yên lặng", "Gửi thử thông báo", "Chế độ hiển thị", "Hình nền khung chat",
        "Luôn hiện trên cùng", "Tin nhắn nhanh", "Phím tắt", "Khi đăng xuất"}},
      {"HÌNH NỀN", {"Hình nền khung chat"}},
      {"hinh nen", {"Hình nền khung chat"}},
      // Every word must occur, in any field.
      {"giờ đêm", {"Giờ yên lặng"}},
      {"giờ đêm zzqx", {}},
      {"   ", {}},
      {"\xcc\x81", {}},  // a lone combining mark folds to nothing
  };
  for (const Case& c : cases) EXPECT_EQ(titlesFor(c.query), c.titles) << c.query;
}

TEST(SettingsSearchTest, EntriesKeepTheirSectionsAndRevealLabels) {
  const auto& index = settingsIndex();
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index.front().title, "Chế độ hiển thị");
  EXPECT_EQ(index.back().title, "Nhật ký hoạt động");
  const auto pin = searchSettings("mã pin");
  ASSERT_FALSE(pin.empty());
  EXPECT_EQ(pin.front().section, SettingsSection::privacy);
  EXPECT_EQ(pin.front().revealLabel, std::optional<std::string>("pin"));
  const auto sound = searchSettings("âm thanh");
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(sound.front().revealLabel, std::nullopt);
}

TEST(SettingsSearchTest, WordsPartOnEverySpaceAPasteCanBring) {
  struct Case {
    const char* query;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"  Mã  PIN\t", {"ma", "pin"}},
      {"Mã\u00a0PIN", {"ma", "pin"}},            // non-breaking space
      {"âm\u2009thanh\u3000nền", {"am", "thanh", "nen"}},  // thin and ideographic spaces
      {"\u202fđơn\u2028hàng\u00a0", {"don", "hang"}},  // narrow no-break space, line separator
      {"\u00a0\u00a0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(settingsSearchWords(c.query), c.words);
  }
  EXPECT_FALSE(searchSettings("mã\u00a0pin").empty());
}

TEST(SettingsSearchTest, HighlightMatchesMarksEveryOccurrenceUnlessFoldingChangesTheLength) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    std::vector<MatchRun> runs;
  };
  const Case cases[] = {
      {"Hình nền khung chat", {"hinh", "nen"}, {{"Hình", true}, {" ", false}, {"nền", true}, {" khung chat", false}}},
      {"Mã PIN", {"pin"}, {{"Mã ", false}, {"PIN", true}}},
      {"Sen sen", {"sen"}, {{"Sen", true}, {" ", false}, {"sen", true}}},
      {"Âm thanh", {}, {{"Âm thanh", false}}},
      // A decomposed mark is dropped by folding: the lengths differ, nothing is marked.
      {"A\xcc\x81m", {"am"}, {{"A\xcc\x81m", false}}},
  };
  for (const Case& c : cases) {
    const auto runs = highlightMatches(c.text, c.words);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
      EXPECT_EQ(runs[i].matched, c.runs[i].matched) << c.text;
    }
  }
}

}  // namespace
}  // namespace qv::settings
