/*
 * Drives LogFile against real files and compares the text on disk with the expected lines,
 * character for character. A logging call returns before its line is on disk, so the tests call
 * waitForWriter before they read a file. Time stamps are exact because the clock moves only where
 * a test calls advanceMicros, starting at 09:15:30.250 local time. The path of a line is followed
 * in steps: time and line format, folding of repeats, shortening of stacks, the move of a full
 * file, failed folders and several writers. The helpers for times and stack frames are also tested
 * alone, without the fixture.
 */
#include "app/core/core_log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/worker/platform_worker.h"
#include "tests/app/core_log/core_log_test_support.h"

namespace qv::core {
namespace {

using test::LogTest;
using test::readText;
using test::waitForWriter;
namespace fs = std::filesystem;

// One second in microseconds, the unit advanceMicros takes.
constexpr std::int64_t kSecond = 1'000'000;

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(LogTime, FormatsLocalTimeWithThreeOrSixFractionDigits) {
  struct Case {
    LocalDateTime time;
    const char* text;
  };
  // Three digits are used when the microseconds make whole milliseconds, zero included, and six
  // otherwise: 250000 gives .250, but 250001 gives .250001 and 7 gives .000007. The year is padded
  // to four digits.
  const std::vector<Case> cases = {
      {{2024, 3, 5, 9, 15, 30, 250000}, "2024-03-05T09:15:30.250"},
      {{2024, 3, 5, 9, 15, 30, 0}, "2024-03-05T09:15:30.000"},
      {{2024, 3, 5, 9, 15, 30, 250001}, "2024-03-05T09:15:30.250001"},
      {{2024, 3, 5, 9, 15, 30, 7}, "2024-03-05T09:15:30.000007"},
      {{987, 12, 31, 23, 59, 59, 999999}, "0987-12-31T23:59:59.999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLogTime(c.time), c.text);
}

TEST_F(LogTest, LocalTimeUsesTheLocalZone) {
  // The start is held in milliseconds and localDateTimeAt takes microseconds, hence the factor
  // 1000. The expected 09:15:30.250 is 02:15:30.250 UTC, so the test needs a local zone of UTC+7.
  EXPECT_EQ(localDateTimeAt(test::kStartMillis * 1000), (LocalDateTime{2024, 3, 5, 9, 15, 30, 250000}));
  // One microsecond before midnight UTC is 06:59:59.999999 the same day in UTC+7.
  EXPECT_EQ(formatLogTime(localDateTimeAt(1'709'596'800'000'000 - 1)), "2024-03-05T06:59:59.999999");
}

TEST_F(LogTest, WritesOneLinePerEventInTheLineFormat) {
  struct Case {
    const char* name;
    std::int64_t advanceMicros;
    std::function<void(LogFile&)> write;
    std::string line;
  };
  // Each line feed in a message becomes " | ", a trailing one too, so one event stays one line. A
  // stack that is given but empty or blank still leaves " @ " at the end, while no stack at all
  // leaves nothing.
  const std::vector<Case> cases = {
      {"info", 0, [](LogFile& f) { f.info("socket", "đã kết nối"); },
       "2024-03-05T09:15:30.250 I [socket] đã kết nối\n"},
      {"warn with line feeds", 0, [](LogFile& f) { f.warn("sync", "dòng 1\ndòng 2\n"); },
       "2024-03-05T09:15:30.250 W [sync] dòng 1 | dòng 2 | \n"},
      {"error without stack", 0, [](LogFile& f) { f.error("api", "hết thời gian"); },
       "2024-03-05T09:15:30.250 E [api] hết thời gian\n"},
      {"error with an empty stack", 0, [](LogFile& f) { f.error("api", "hỏng", ""); },
       "2024-03-05T09:15:30.250 E [api] hỏng @ \n"},
      {"error with a blank stack", 0, [](LogFile& f) { f.error("api", "hỏng", "\n  \n"); },
       "2024-03-05T09:15:30.250 E [api] hỏng @ \n"},
      {"microseconds", 1'234, [](LogFile& f) { f.formatLogLine("media", "tải xong", LogLevel::info); },
       "2024-03-05T09:15:30.251234 I [media] tải xong\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Advances add up from case to case. Only the last one moves the clock, from .250 by 1234
    // microseconds to .251234; a case added after it would start from there.
    manual.advanceMicros(c.advanceMicros);
    LogFile log(folder, "case-" + std::to_string(index++) + ".log");
    c.write(log);
    waitForWriter(log);
    EXPECT_EQ(readText(log.file()), c.line) << c.name;
  }
}

TEST_F(LogTest, NothingIsTouchedBeforeTheFirstLine) {
  LogFile log(folder / "logs");
  EXPECT_EQ(log.file(), folder / "logs" / "app.log");
  // Waiting here lets any work queued by the constructor finish, so the check below cannot pass
  // merely by being early.
  waitForWriter(log);
  EXPECT_FALSE(fs::exists(folder / "logs"));
  log.info("worker", "bắt đầu");
  waitForWriter(log);
  EXPECT_TRUE(fs::is_regular_file(folder / "logs" / "app.log")) << "the folder is created";
  EXPECT_EQ(logsFolderOf(folder), folder / "logs");
}

TEST_F(LogTest, LogFilesAndTheFoldersMadeForThemAreOpenToTheirOwnerOnly) {
  auto modeOf = [](const fs::path& path) {
    // info starts zeroed, so a failed stat yields mode 0. ASSERT_EQ cannot be used here, because
    // it returns without a value and this lambda returns the mode.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  };
  // With no mask a file or folder has exactly the mode it is made with.
  const mode_t mask = umask(0);
  // Neither cache nor logs exists yet, so the mode of the folder in between is checked along with
  // the last one.
  LogFile log(folder / "cache" / "logs", "ui.log");
  log.info("db", "mở");
  waitForWriter(log);
  EXPECT_EQ(modeOf(folder / "cache"), 0700u);
  EXPECT_EQ(modeOf(folder / "cache" / "logs"), 0700u);
  EXPECT_EQ(modeOf(log.file()), 0600u);

  // A file an older version left readable by others is narrowed at the next line.
  LogFile older(folder / "cache" / "logs", "app.log");
  test::writeText(older.file(), "cũ\n");
  ::chmod(older.file().c_str(), 0644);
  older.info("worker", "tiếp");
  waitForWriter(older);
  // The mask belongs to the whole process. It is put back only after both files have been written,
  // and the tests that follow get the old one again.
  umask(mask);
  EXPECT_EQ(modeOf(older.file()), 0600u);
  // Narrowing the mode keeps the content: the new line follows the old text.
  EXPECT_EQ(readText(older.file()), "cũ\n2024-03-05T09:15:30.250 I [worker] tiếp\n");
}

TEST_F(LogTest, ThreeWarningsThenAnInfoLineFoldTheRepeats) {
  LogFile log(folder);
  log.warn("socket", "mất kết nối");
  manual.advanceMicros(10 * kSecond);
  log.warn("socket", "mất kết nối");
  manual.advanceMicros(10 * kSecond);
  log.warn("socket", "mất kết nối");
  manual.advanceMicros(10 * kSecond);
  log.info("socket", "đã kết nối");
  waitForWriter(log);
  // The second and third warnings are only counted. The next different line ends the run and
  // writes the count first, so the notice carries the time of that line, 30 seconds after the
  // start, and not that of the last repeat.
  EXPECT_EQ(readText(log.file()),
            "2024-03-05T09:15:30.250 W [socket] mất kết nối\n"
            "2024-03-05T09:16:00.250 I [log] dòng trên lặp thêm 2 lần\n"
            "2024-03-05T09:16:00.250 I [socket] đã kết nối\n");
}

TEST_F(LogTest, RepeatKeyIsLevelTagAndTheFirst120Characters) {
  const std::string ascii120 = repeated("a", 120);
  // These 120 characters are 360 bytes. A key cut at 120 bytes would hold only 40 of them and
  // would wrongly fold the multibyte case that differs at character 120.
  const std::string vietnamese120 = repeated("ệ", 120);  // three bytes each
  struct Case {
    const char* name;
    LogLevel firstLevel;
    std::string firstTag;
    std::string firstMessage;
    LogLevel secondLevel;
    std::string secondTag;
    std::string secondMessage;
    bool folded;
  };
  // In the line feed case the replacement comes before the cut: 118 letters and " | " make 121
  // characters, so the key ends before the b or c and the two lines fold. Cutting the raw text
  // first would keep them apart.
  const std::vector<Case> cases = {
      {"differ after 120", LogLevel::warn, "sync", ascii120 + "x", LogLevel::warn, "sync",
       ascii120 + "y", true},
      {"differ at 120", LogLevel::warn, "sync", repeated("a", 119) + "x", LogLevel::warn, "sync",
       repeated("a", 119) + "y", false},
      {"multibyte, differ after 120", LogLevel::warn, "sync", vietnamese120 + "x", LogLevel::warn,
       "sync", vietnamese120 + "y", true},
      {"multibyte, differ at 120", LogLevel::warn, "sync", repeated("ệ", 119) + "x",
       LogLevel::warn, "sync", repeated("ệ", 119) + "y", false},
      {"line feed counts as its replacement", LogLevel::info, "sync", repeated("a", 118) + "\nb",
       LogLevel::info, "sync", repeated("a", 118) + " | c", true},
      {"other tag", LogLevel::warn, "sync", "giống nhau", LogLevel::warn, "outbox", "giống nhau",
       false},
      {"other level", LogLevel::warn, "sync", "giống nhau", LogLevel::error, "sync", "giống nhau",
       false},
  };
  int index = 0;
  for (const Case& c : cases) {
    LogFile log(folder, "key-" + std::to_string(index++) + ".log");
    log.formatLogLine(c.firstTag, c.firstMessage, c.firstLevel);
    manual.advanceMicros(kSecond);
    log.formatLogLine(c.secondTag, c.secondMessage, c.secondLevel);
    manual.advanceMicros(kSecond);
    // A count is written only when a different line follows, so this closing line is what makes a
    // folded repeat visible in the file.
    log.info("worker", "kết thúc");
    waitForWriter(log);
    const std::string text = readText(log.file());
    const bool folded = text.find("[log] dòng trên lặp thêm 1 lần") != std::string::npos;
    EXPECT_EQ(folded, c.folded) << c.name << "\n" << text;
    EXPECT_EQ(text.find(c.secondMessage) != std::string::npos, !c.folded) << c.name;
  }
}

TEST_F(LogTest, AStackTakesNoPartInTheRepeatKey) {
  LogFile log(folder);
  log.error("platform", "hỏng", "#0 a\n#1 b");
  manual.advanceMicros(kSecond);
  log.error("platform", "hỏng", "#0 c\n#1 d");
  manual.advanceMicros(kSecond);
  log.error("platform", "hỏng");
  manual.advanceMicros(kSecond);
  log.info("worker", "kết thúc");
  waitForWriter(log);
  // Only the frames of the first error are kept. The later stack with c and d is lost, and an
  // error without a stack counts as a repeat as well.
  EXPECT_EQ(readText(log.file()),
            "2024-03-05T09:15:30.250 E [platform] hỏng @ a <- b\n"
            "2024-03-05T09:15:33.250 I [log] dòng trên lặp thêm 2 lần\n"
            "2024-03-05T09:15:33.250 I [worker] kết thúc\n");
}

TEST_F(LogTest, ARunLastsWhileRepeatsComeWithinSixtySecondsOfEachOther) {
  // One microsecond short of the window. Two such gaps put the third warning 119.999998 seconds
  // after the written one, and it still folds, since each repeat starts the window anew; a gap of
  // exactly 60 seconds ends the run.
  constexpr std::int64_t kJustUnder = 60 * kSecond - 1;
  LogFile log(folder);
  log.warn("sync", "chậm");                // 09:15:30.250
  manual.advanceMicros(kJustUnder);
  log.warn("sync", "chậm");                // folded
  manual.advanceMicros(kJustUnder);
  log.warn("sync", "chậm");                // folded: the window runs from the latest repeat
  manual.advanceMicros(60 * kSecond);
  log.warn("sync", "chậm");                // a full minute later: written again after the count
  manual.advanceMicros(kSecond);
  log.warn("sync", "chậm");                // folded into the new run, which never ends
  waitForWriter(log);
  // The fourth warning comes at 09:18:30.249998 and has the same key, yet it is written in full
  // after the count. The fifth shows nowhere, because waiting for the writer does not end a run.
  EXPECT_EQ(readText(log.file()),
            "2024-03-05T09:15:30.250 W [sync] chậm\n"
            "2024-03-05T09:18:30.249998 I [log] dòng trên lặp thêm 2 lần\n"
            "2024-03-05T09:18:30.249998 W [sync] chậm\n");
}

TEST(StackFrames, AFrameIsOwnWhenItsLocationStartsInTheAppOrNamesItsLibrary) {
  // The folder name counts only where a location begins: at the start of the frame, after " at ",
  // or after an opening bracket with or without "file:". Anything before it, such as src/, makes
  // the frame foreign. The library name must be whole, so a further .bak or _core does not count.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"qv::chat::Outbox::flush() at quorvel_app/chat/chat_outbox.cpp:88", true},
      {"quorvel_app/core/core_startup.cpp:12", true},
      {"main (file:quorvel_app/main.cpp:10:5)", true},
      {"qv::f() (quorvel_app/x.cpp:1)", true},
      {"/work/bundle/lib/libquorvel_app.so(_ZN2qv4core1fEv+0x2a) [0x7f3a]", true},
      {"libquorvel_app.so", true},
      {"in libquorvel_app.so at 0x1f", true},
      {"qv::f() at /home/dev/quorvel_app/x.cpp:3", false},
      {"qv::f() at src/quorvel_app/x.cpp:3", false},
      {"my_quorvel_app/x.cpp:3", false},
      {"quorvel_app_tests/x.cpp:3", false},
      {"/lib/libquorvel_app.so.bak(f+0x1)", false},
      {"/lib/libquorvel_app_core.so(f+0x1)", false},
      {"g_main_context_dispatch () from /lib/x86_64-linux-gnu/libglib-2.0.so.0", false},
  };
  for (const auto& [frame, own] : cases) EXPECT_EQ(isOwnStackFrame(frame), own) << frame;
}

TEST(StackFrames, KeepsTheFirstTwoThenTheFirstEightOwnFramesWithoutNumbers) {
  struct Case {
    const char* name;
    std::string stack;
    std::string kept;
  };
  // Frames 0 and 1 are kept for their place, then 3, 5, 6, 8 and 9 as own frames, seven in all.
  // The blank line is skipped, and the blanks around frame 9 are trimmed before its number is
  // removed.
  const std::string twelve =
      "#0      g_main_dispatch () from /lib/x86_64-linux-gnu/libglib-2.0.so.0\n"
      "#1      g_main_context_iteration () from /lib/x86_64-linux-gnu/libglib-2.0.so.0\n"
      "#2      gtk_widget_show () from /lib/x86_64-linux-gnu/libgtk-3.so.0\n"
      "#3      qv::chat::Outbox::flush() at quorvel_app/chat/chat_outbox.cpp:88\n"
      "#4      std::function<void()>::operator()() at /usr/include/c++/12/bits/std_function.h:591\n"
      "#5      qv::chat::Outbox::retry() at quorvel_app/chat/chat_outbox.cpp:120\n"
      "\n"
      "#6      /work/bundle/lib/libquorvel_app.so(_ZN2qv4sync4stepEv+0x2a) [0x7f3a10]\n"
      "#7      g_idle_dispatch () from /lib/x86_64-linux-gnu/libglib-2.0.so.0\n"
      "#8      qv::sync::run() at quorvel_app/sync/sync_worker.cpp:40\n"
      "   #9  qv::core::start() at quorvel_app/core/core_startup.cpp:12   \n"
      "#10     g_main_loop_run () from /lib/x86_64-linux-gnu/libglib-2.0.so.0\n"
      "#11     main () at host/main.c:9\n";
  std::string twenty = "#0 first\n#1 second\n";
  std::string twentyKept = "first <- second";
  // Frames 2 to 19 are all own, but only 2 to 9 fit the limit of eight, which with the two leading
  // ones makes ten.
  for (int i = 2; i < 20; ++i) {
    twenty += "#" + std::to_string(i) + " f" + std::to_string(i) + " at quorvel_app/f.cpp:1\n";
    if (i < 10) twentyKept += " <- f" + std::to_string(i) + " at quorvel_app/f.cpp:1";
  }
  // A frame number is removed only when white space follows its digits, so "#1" alone and "#2x
  // frame" stay as they are. In the "one, two, three" case the third frame is dropped because it
  // is not own.
  const std::vector<Case> cases = {
      {"twelve frames, five own", twelve,
       "g_main_dispatch () from /lib/x86_64-linux-gnu/libglib-2.0.so.0 <- "
       "g_main_context_iteration () from /lib/x86_64-linux-gnu/libglib-2.0.so.0 <- "
       "qv::chat::Outbox::flush() at quorvel_app/chat/chat_outbox.cpp:88 <- "
       "qv::chat::Outbox::retry() at quorvel_app/chat/chat_outbox.cpp:120 <- "
       "/work/bundle/lib/libquorvel_app.so(_ZN2qv4sync4stepEv+0x2a) [0x7f3a10] <- "
       "qv::sync::run() at quorvel_app/sync/sync_worker.cpp:40 <- "
       "qv::core::start() at quorvel_app/core/core_startup.cpp:12"},
      {"at most ten", twenty, twentyKept},
      {"leading frames are kept whatever they are", "\n\n  one  \ntwo\nthree", "one <- two"},
      {"a number without white space after it stays", "#1\n#2x frame", "#1 <- #2x frame"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(keptStackFrames(c.stack), c.kept) << c.name;
}

TEST_F(LogTest, AnErrorLineEndsWithTheKeptFrames) {
  LogFile log(folder);
  // The first two libraries stay for their place, lib_c is dropped, and the last frame stays as an
  // own one.
  log.error("platform", "không mở được\ncơ sở dữ liệu",
            "#0  lib_a\n#1  lib_b\n#2  lib_c\n#3  qv::f() at quorvel_app/f.cpp:1");
  waitForWriter(log);
  EXPECT_EQ(readText(log.file()),
            "2024-03-05T09:15:30.250 E [platform] không mở được | cơ sở dữ liệu @ "
            "lib_a <- lib_b <- qv::f() at quorvel_app/f.cpp:1\n");
}

TEST_F(LogTest, AFileLargerThanOneMebibyteMovesToDotOneBeforeTheNextChunk) {
  struct Case {
    std::uintmax_t size;
    bool moved;
  };
  // The size is compared before the write and must exceed the limit. A file of exactly kMaxBytes
  // therefore still takes the line and ends up larger, while one more byte moves it away first.
  const std::vector<Case> cases = {{LogFile::kMaxBytes, false}, {LogFile::kMaxBytes + 1, true}};
  for (const Case& c : cases) {
    const fs::path logs = folder / std::to_string(c.size);
    fs::create_directories(logs);
    const std::string full(c.size, 'x');
    test::writeText(logs / "ui.log", full);
    // An older copy already in place shows that a move replaces it: its text is gone afterwards,
    // and no second copy is numbered.
    test::writeText(logs / "ui.log.1", "older\n");

    LogFile log(logs, "ui.log");
    log.info("db", "đã mở");
    waitForWriter(log);

    const std::string line = "2024-03-05T09:15:30.250 I [db] đã mở\n";
    if (c.moved) {
      EXPECT_EQ(readText(logs / "ui.log"), line);
      EXPECT_EQ(fs::file_size(logs / "ui.log.1"), c.size) << "the older copy was replaced";
    } else {
      EXPECT_EQ(fs::file_size(logs / "ui.log"), c.size + line.size()) << "may pass the limit";
      EXPECT_EQ(readText(logs / "ui.log.1"), "older\n");
    }
  }
}

TEST_F(LogTest, AFolderThatCannotBeCreatedDropsThatChunkOnly) {
  // A plain file where the folder should be: creating the folder fails.
  const fs::path blocker = folder / "cache";
  test::writeText(blocker, "not a folder");
  LogFile blocked(blocker / "logs");
  LogFile elsewhere(folder / "other");

  blocked.warn("media", "lần một");
  elsewhere.info("media", "vẫn ghi");
  // Only blocked is waited for, yet the file of elsewhere is read next. That relies on both
  // objects sharing one writer that works in queue order.
  waitForWriter(blocked);
  EXPECT_FALSE(fs::exists(blocked.file()));
  EXPECT_EQ(readText(elsewhere.file()), "2024-03-05T09:15:30.250 I [media] vẫn ghi\n");

  fs::remove(blocker);
  manual.advanceMicros(kSecond);
  blocked.warn("media", "lần hai");
  waitForWriter(blocked);
  // The folder is tried again for each chunk, so logging recovers once the obstacle is gone. The
  // first warning was dropped and not held back, so only the second appears.
  EXPECT_EQ(readText(blocked.file()), "2024-03-05T09:15:31.250 W [media] lần hai\n");
}

TEST_F(LogTest, TwoWritersOfOneFileAppendWholeLinesInQueueOrder) {
  LogFile diagnostic(folder, "ui.log");
  LogFile databaseOpen(folder, "ui.log");
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    // The leading number makes every message differ within the first 120 characters, so nothing is
    // folded. The long tail of about 1000 bytes would show lines that got mixed.
    const std::string text = std::to_string(i) + repeated(" dài", 200);
    (i % 2 == 0 ? diagnostic : databaseOpen).info(i % 2 == 0 ? "platform" : "db", text);
    expected += std::string("2024-03-05T09:15:30.250 I [") + (i % 2 == 0 ? "platform" : "db") +
                "] " + text + "\n";
  }
  // The last line, number 19, comes from databaseOpen, so waiting for it covers the earlier lines
  // of both objects.
  waitForWriter(databaseOpen);
  EXPECT_EQ(readText(folder / "ui.log"), expected);
}

TEST_F(LogTest, WhenWrittenAnswersOnTheCallersContext) {
  bool onWorker = false;
  bool done = false;
  // From a worker: the answer comes back to that worker's context.
  auto worker = WorkerThread::spawn("log-user", [&](WorkerThread& self) {
    LogFile own(folder, "worker.log");
    own.info("worker", "hai");
    // The callback may run after this function has returned, so it uses self and the variables of
    // the test but not own.
    own.whenWritten([&, &self = self] {
      onWorker = self.isCurrent();
      // done is set through the null context, so it changes on the side that pumps below, and
      // after onWorker has been written.
      invokeOnContext(nullptr, [&] { done = true; });
    });
  });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }));
  worker->stop();
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(readText(folder / "worker.log"), "2024-03-05T09:15:30.250 I [worker] hai\n");
  // The worker's LogFile may be gone before its line is written: the writer holds a copy.
}

}  // namespace
}  // namespace qv::core
