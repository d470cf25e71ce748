/*
 * Checks how log files on disk become sorted lines and then parsed entries, and how those files
 * are deleted. Most tests write small files into the fixture's temporary folder and compare the
 * result of one read call with an exact list. Raw lines come back oldest first, while entries come
 * back newest first and leave out text that does not parse. One test goes the whole way, from
 * LogFile through the disk to entries, and has to wait for the background writer before it reads.
 */
#include "app/core/core_log_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/core_log/core_log_test_support.h"

namespace qv::core {
namespace {

using test::LogTest;
using test::writeText;
namespace fs = std::filesystem;

TEST(LogRead, LogFilesAreTheFourInReadingOrder) {
  EXPECT_EQ(logFilesIn("/c/logs"),
            (std::vector<fs::path>{"/c/logs/app.log.1", "/c/logs/app.log", "/c/logs/ui.log.1",
                                   "/c/logs/ui.log"}));
}

TEST_F(LogTest, RecentLinesMergeBothFilesInTimeOrderKeepingOrderOfEqualTimes) {
  writeText(folder / "app.log.1", "2024-03-05T09:00:00.000 I [sync] cũ nhất\n");
  // The text mixes "\n", "\r\n" and a lone "\r", and its last line has no ending at all. Each of
  // these must still separate or end a line, and the line of blanks must vanish.
  writeText(folder / "app.log",
            "2024-03-05T09:15:30.100 I [socket] a1\n"
            "   \n"
            "2024-03-05T09:15:30.300 W [sync] a2\r\n"
            "2024-03-05T09:15:30.300 I [sync] a3\r"
            "2024-03-05T09:15:31.000 I [sync] a4");
  // Three lines share the time 09:15:30.300: a2 and a3 in app.log, then u2 here. They must come
  // out in that order, as app.log is read before ui.log. The longer .300123 of u3 sorts after them
  // and before 31.000.
  writeText(folder / "ui.log",
            "2024-03-05T09:15:30.200 E [platform] u1\n"
            "\n"
            "2024-03-05T09:15:30.300 I [db] u2\n"
            "2024-03-05T09:15:30.300123 I [db] u3\n");
  fs::create_directory(folder / "ui.log.1");  // not a file: skipped

  EXPECT_EQ(readRecentLogLines(folder),
            (std::vector<std::string>{
                "2024-03-05T09:00:00.000 I [sync] cũ nhất",
                "2024-03-05T09:15:30.100 I [socket] a1",
                "2024-03-05T09:15:30.200 E [platform] u1",
                "2024-03-05T09:15:30.300 W [sync] a2",
                "2024-03-05T09:15:30.300 I [sync] a3",
                "2024-03-05T09:15:30.300 I [db] u2",
                "2024-03-05T09:15:30.300123 I [db] u3",
                "2024-03-05T09:15:31.000 I [sync] a4",
            }));
}

TEST_F(LogTest, LinesWithoutASpaceOrStartingWithOneSortByTheWholeLine) {
  writeText(folder / "app.log", "b-word rest\n zeta\nazzz\n");
  // " zeta" sorts by itself, before every letter; "azzz" has no space.
  EXPECT_EQ(readRecentLogLines(folder), (std::vector<std::string>{" zeta", "azzz", "b-word rest"}));
}

// An empty folder and a folder that does not exist give the same empty result, so a caller needs
// no check beforehand.
TEST_F(LogTest, NoFilesReadAsNoLines) {
  EXPECT_TRUE(readRecentLogLines(folder).empty());
  EXPECT_TRUE(readRecentLogLines(folder / "missing").empty());
}

TEST(LogRead, ParsesBothLineFormsAndSkipsOthers) {
  struct Case {
    std::string line;
    std::optional<LogEntry> entry;
  };
  // The last field counts microseconds, so the ".250" in the lines below becomes 250000, and a
  // line with ".250123" needs its own value.
  const LocalDateTime t{2024, 3, 5, 9, 15, 30, 250000};
  const std::vector<Case> cases = {
      {"2024-03-05T09:15:30.250 I [socket] đã kết nối", LogEntry{t, LogLevel::info, "socket", "đã kết nối"}},
      {"2024-03-05T09:15:30.250 W [sync] chậm | lần 2", LogEntry{t, LogLevel::warn, "sync", "chậm | lần 2"}},
      {"2024-03-05T09:15:30.250 E [platform] hỏng @ a <- b",
       LogEntry{t, LogLevel::error, "platform", "hỏng @ a <- b"}},
      {"2024-03-05T09:15:30.250123 I [db] x",
       LogEntry{{2024, 3, 5, 9, 15, 30, 250123}, LogLevel::info, "db", "x"}},
      {"2024-03-05T09:15:30.250 I [a b] có [ngoặc] ]", LogEntry{t, LogLevel::info, "a b", "có [ngoặc] ]"}},
      {"2024-03-05T09:15:30.250 I [log] ", LogEntry{t, LogLevel::info, "log", ""}},
      // The older form without a level letter: an error.
      {"2024-03-05T09:15:30.250 [socket] mất kết nối", LogEntry{t, LogLevel::error, "socket", "mất kết nối"}},
      // A letter that is not a level reads as the older form only when a tag follows at once.
      {"2024-03-05T09:15:30.250 X [socket] m", std::nullopt},
      {"2024-03-05T09:15 [ui] phút", LogEntry{{2024, 3, 5, 9, 15, 0, 0}, LogLevel::error, "ui", "phút"}},
      {"2024-03-05T09:15:30 I [ui] giây", LogEntry{{2024, 3, 5, 9, 15, 30, 0}, LogLevel::info, "ui", "giây"}},
      {"hôm-nay I [socket] không phải thời gian", std::nullopt},
      {"[socket] không có thời gian", std::nullopt},
      {"2024-02-30T09:15:30.250 I [socket] ngày không có", std::nullopt},
      {"2023-02-29T09:15:30.250 I [socket] năm không nhuận", std::nullopt},
      {"2024-02-29T24:00:00.000 I [socket] giờ 24", std::nullopt},
      {"2024-03-05 I [socket] chỉ có ngày", std::nullopt},
      {"2024-03-05T09:15:30.250Z I [socket] có múi giờ", std::nullopt},
      {"2024-03-05T09:15:30. I [socket] phần lẻ rỗng", std::nullopt},
      {"2024-03-05T09:15:30.250 I [] thẻ rỗng", std::nullopt},
      {"2024-03-05T09:15:30.250 I [socket]thiếu dấu cách", std::nullopt},
      {"2024-03-05T09:15:30.250  I [socket] hai dấu cách", std::nullopt},
      {"2024-03-05T09:15:30.250\tI [socket] tab", std::nullopt},
      {"", std::nullopt},
  };
  // The line is streamed into the failure message, since the loop would otherwise not show which
  // case broke.
  for (const Case& c : cases) EXPECT_EQ(parseLogLine(c.line), c.entry) << c.line;
  // Seven digits, 1234567, give 123456 and not the rounded 123457. The date also shows that 29
  // February is accepted in the leap year 2024, where the table refuses it for 2023.
  EXPECT_EQ(parseLogLine("2024-02-29T23:59:59.1234567 E [x] y")->time,
            (LocalDateTime{2024, 2, 29, 23, 59, 59, 123456}))
      << "digits past the microseconds are dropped";
}

// The times .100, .200 and .300 are spread over two files, so the expected order ba, hai, một
// needs a merge and then a reversal. The line "ba" has no level letter and therefore reads as an
// error.
TEST_F(LogTest, EntriesComeNewestFirstAndUnparsedLinesAreSkipped) {
  writeText(folder / "app.log",
            "2024-03-05T09:15:30.100 I [socket] một\n"
            "rác không phải dòng nhật ký\n"
            "2024-03-05T09:15:30.300 [sync] ba\n");
  writeText(folder / "ui.log", "2024-03-05T09:15:30.200 W [db] hai\n");
  const std::vector<LogEntry> entries = loadLogEntries(folder);
  // Stops the test on a wrong count, because the lines below index the vector without a check.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].message, "ba");
  EXPECT_EQ(entries[0].level, LogLevel::error);
  EXPECT_EQ(entries[1].message, "hai");
  EXPECT_EQ(entries[2].message, "một");
}

TEST_F(LogTest, WrittenLinesReadBackAsTheSameEntries) {
  LogFile app(folder);
  LogFile ui(folder, "ui.log");
  // Line breaks cannot survive in a format of one entry per line. The message break comes back as
  // " | ", and the two stack lines of the next error come back as " @ a <- b".
  app.warn("socket", "mất kết nối\nthử lại");
  manual.advanceMicros(1'500);
  ui.error("platform", "hỏng", "#0 a\n#1 b");
  manual.advanceMicros(2'000'000);
  app.info("sync", "xong");
  test::waitForWriter(app);

  // The start is in milliseconds and localDateTimeAt takes microseconds, hence the factor 1000.
  // The two advances add up to 1,500 + 2,000,000 = 2,001,500 microseconds for the last entry. The
  // 1,500 step is no whole millisecond, so the entries match only if the file keeps the finer
  // digits.
  const LocalDateTime start = localDateTimeAt(test::kStartMillis * 1000);
  const std::vector<LogEntry> expected = {
      {localDateTimeAt(test::kStartMillis * 1000 + 2'001'500), LogLevel::info, "sync", "xong"},
      {localDateTimeAt(test::kStartMillis * 1000 + 1'500), LogLevel::error, "platform", "hỏng @ a <- b"},
      {start, LogLevel::warn, "socket", "mất kết nối | thử lại"},
  };
  EXPECT_EQ(loadLogEntries(folder), expected);
}

TEST_F(LogTest, DeletingRemovesTheFourFilesThatExist) {
  writeText(folder / "app.log", "a\n");
  writeText(folder / "ui.log.1", "b\n");
  // A neighbour that is not one of the log names, to show that deletion goes by name and does not
  // empty the folder.
  writeText(folder / "other.txt", "c\n");
  deleteLogFiles(folder);
  EXPECT_FALSE(fs::exists(folder / "app.log"));
  EXPECT_FALSE(fs::exists(folder / "ui.log.1"));
  EXPECT_TRUE(fs::exists(folder / "other.txt"));
  deleteLogFiles(folder);  // nothing left to delete is no failure
  deleteLogFiles(folder / "missing");

  // A deleted file is made again by the next append.
  LogFile log(folder);
  log.info("worker", "lại");
  test::waitForWriter(log);
  EXPECT_EQ(readRecentLogLines(folder).size(), 1u);
}

}  // namespace
}  // namespace qv::core
