/*
 * Checks the log viewer's plain functions without a window: counting, filtering, splitting
 * messages, copy text, categories and the list items with their day labels. The tests build their
 * input with entry(), mostly on a fixed day in March 2024, or take the mixed set from
 * tenEntries(), whose levels and tags decide the expected counts and matches. Both return fresh
 * values, so no test depends on the entries of another.
 */
#include "app/logviewer/logviewer_model.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/core_day_label.h"

namespace qv::logviewer {
namespace {

// Minute and second are fixed at 5 and 9, so the defaults mean 1 March 2024, 10:05:09. Tests that
// need another minute must add it themselves.
LogEntry entry(LogLevel level, std::string tag, std::string message, int day = 1, int hour = 10) {
  return {{2024, 3, day, hour, 5, 9, 0}, level, std::move(tag), std::move(message)};
}

// Ten entries: three errors, two warnings, five information lines, two of them "socket".
std::vector<LogEntry> tenEntries() {
  return {entry(LogLevel::error, "platform", "boom @ quorvel_app/a.cpp:1 <- quorvel_app/b.cpp:2"),
          entry(LogLevel::info, "socket", "connected to wss://chat"),
          entry(LogLevel::warn, "sync", "catch-up slow"),
          entry(LogLevel::error, "api", "HTTP 500"),
          entry(LogLevel::info, "outbox", "sent 3"),
          entry(LogLevel::info, "socket", "ping 40 ms"),
          entry(LogLevel::warn, "media", "download retried"),
          entry(LogLevel::error, "db", "locked"),
          entry(LogLevel::info, "worker", "started"),
          entry(LogLevel::info, "intent", "mark read")};
}

TEST(LogViewerModel, CountsAllLevelsWhateverIsShown) {
  const LogLevelCounts counts = countLogLevels(tenEntries());
  EXPECT_EQ(counts.all, 10u);
  EXPECT_EQ(counts.errors, 3u);
  EXPECT_EQ(counts.warnings, 2u);
  EXPECT_EQ(counts.infos(), 5u);
}

TEST(LogViewerModel, FiltersByLevelAndByMessageTagOrCategoryName) {
  struct Case {
    std::optional<LogLevel> level;
    std::string query;
    std::vector<std::string> messages;
  };
  // An empty level lets all levels through; otherwise level and query must both match. "500" with
  // the error level keeps one of three errors, while "tệp" with the information level finds
  // nothing, because the only entry of that category, "media", is a warning. The padded capitals
  // show that the query is trimmed and that case is ignored for accented letters too.
  const Case cases[] = {
      {std::nullopt, "kết nối", {"connected to wss://chat", "ping 40 ms"}},  // the category name of "socket"
      {std::nullopt, "  KẾT NỐI ", {"connected to wss://chat", "ping 40 ms"}},
      {std::nullopt, "ket noi", {}},  // diacritics are not folded
      {std::nullopt, "sock", {"connected to wss://chat", "ping 40 ms"}},
      {LogLevel::warn, "", {"catch-up slow", "download retried"}},
      {LogLevel::error, "500", {"HTTP 500"}},
      {LogLevel::info, "tệp", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> messages;
    for (const LogEntry& e : filterLogEntries(tenEntries(), c.level, c.query)) messages.push_back(e.message);
    EXPECT_EQ(messages, c.messages) << c.query;
  }
}

TEST(LogViewerModel, RowsExpandWithAStackOrAMessageLongerThan110Characters) {
  // 110 is the longest plain message that stays closed. In the last case "ổ" takes several bytes
  // in UTF-8, so counting bytes would pass 110 and make the row expandable.
  const std::pair<std::string, bool> cases[] = {
      {std::string(110, 'a'), false},
      {std::string(111, 'a'), true},
      {std::string(110, 'a') + " @ ", true},
      {"ổ" + std::string(109, 'a'), false},  // characters, not bytes
  };
  for (const auto& [message, expandable] : cases) {
    EXPECT_EQ(logEntryExpandable(entry(LogLevel::info, "sync", message)), expandable) << message.size();
  }
}

TEST(LogViewerModel, SplitsTheMessageFromItsFrames) {
  // " @ " ends the message and " <- " parts the frames, which come back one to a line. Without " @
  // " the stack is empty.
  const LogEntry e = entry(LogLevel::error, "platform", "boom @ quorvel_app/a.cpp:1 <- quorvel_app/b.cpp:2");
  EXPECT_EQ(logMessagePart(e), "boom");
  EXPECT_EQ(logStackPart(e), "quorvel_app/a.cpp:1\nquorvel_app/b.cpp:2");
  EXPECT_EQ(logStackPart(entry(LogLevel::info, "sync", "plain")), "");
}

TEST(LogViewerModel, CopyTextHasTimeLevelCategoryAndTheWholeMessage) {
  const std::vector<LogEntry> entries = tenEntries();
  // The copied line keeps the frames in their raw one-line form, unlike logStackPart, and its date
  // leaves out the year.
  EXPECT_EQ(formatLogEntryForCopy(entries[0]),
            "01/03 10:05:09  LỖI  [Nền tảng] boom @ quorvel_app/a.cpp:1 <- quorvel_app/b.cpp:2");
  EXPECT_EQ(formatLogEntryForCopy(entries[1]), "01/03 10:05:09  TIN  [Kết nối] connected to wss://chat");
  EXPECT_EQ(formatLogEntryForCopy(entries[2]), "01/03 10:05:09  CẢNH BÁO  [Đồng bộ] catch-up slow");
}

TEST(LogViewerModel, UnknownTagsShowAsThemselvesInSlate) {
  const LogCategory category = logCategoryOf("keyboard");
  EXPECT_EQ(category.name, "keyboard");
  EXPECT_EQ(category.colour.hex(), "#64748B");
  EXPECT_EQ(logCategoryOf("media").name, "Tệp");
  EXPECT_EQ(logCategoryOf("media").colour.hex(), "#DB2777");
}

TEST(LogViewerModel, TheServerDatabaseDesktopAndToolkitTagsHaveNamesInSlate) {
  const std::pair<const char*, const char*> cases[] = {
      {"api", "Máy chủ"}, {"db", "Dữ liệu"}, {"platform", "Nền tảng"}, {"toolkit", "Cửa sổ"}};
  // These tags share their colour with unknown ones, so only the name shows that they are known.
  for (const auto& [tag, name] : cases) {
    EXPECT_EQ(logCategoryOf(tag).name, name) << tag;
    EXPECT_EQ(logCategoryOf(tag).colour.hex(), "#64748B") << tag;
  }
}

TEST(LogViewerModel, ADayLabelGoesBeforeTheFirstEntryOfEachDay) {
  // Two entries on the 3rd and one on the 1st give five items: label, a, b, label, c. With now at
  // 18:05 on the 3rd, the first label is today's, and the 1st, two days back, gets its date.
  const std::vector<LogEntry> shown{entry(LogLevel::info, "sync", "a", 3), entry(LogLevel::info, "sync", "b", 3),
                                    entry(LogLevel::info, "sync", "c", 1)};
  const std::int64_t now = logEntryEpochMs(entry(LogLevel::info, "sync", "", 3, 18));
  const std::vector<LogListItem> items = buildLogItems(shown, now);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].dayLabel, "Hôm nay");
  EXPECT_TRUE(items[0].firstItem);
  EXPECT_FALSE(items[1].lastOfDay);
  EXPECT_TRUE(items[2].lastOfDay);
  EXPECT_EQ(items[3].dayLabel, "01/03/2024");
  // firstItem marks the top of the whole list, not of each day, so the second label does not have
  // it.
  EXPECT_FALSE(items[3].firstItem);
  EXPECT_TRUE(items[4].lastOfDay);
}

TEST(DaySeparatorLabel, YesterdayIsTheCalendarDayBeforeAcrossAClockChange) {
  // Europe/Berlin moves to summer time on 31 March 2024: that day has 23 hours.
  setenv("TZ", "Europe/Berlin", 1);
  // The minutes are added to the 5 min 9 s that entry() sets, so at(31, 0, 10) is 00:15:09.
  auto at = [](int day, int hour, int minute) {
    return logEntryEpochMs(entry(LogLevel::info, "sync", "", day, hour)) + minute * 60'000;
  };
  // Now is 00:30 on 1 April. 30 March 23:55:09 lies only 23 h 34 min 51 s back because of the
  // short day, yet it is two calendar days earlier. Counting 24 hours back would label it
  // yesterday.
  const std::int64_t now = logEntryEpochMs({{2024, 4, 1, 0, 30, 0, 0}, LogLevel::info, "", ""});
  EXPECT_EQ(core::daySeparatorLabel(now, now), "Hôm nay");
  EXPECT_EQ(core::daySeparatorLabel(at(31, 0, 10), now), "Hôm qua");
  EXPECT_EQ(core::daySeparatorLabel(at(30, 23, 50), now), "30/03/2024");
  unsetenv("TZ");
}

}  // namespace
}  // namespace qv::logviewer
