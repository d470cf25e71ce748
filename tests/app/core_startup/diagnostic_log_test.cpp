#include "app/core/core_diagnostic_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core/core_log_file.h"
#include "app/core/core_log_read.h"
#include "engine/toolkit/toolkit_errors.h"
#include "platform/errors/platform_errors.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::core {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct DiagnosticLogTest : ::testing::Test {
  ManualClock manual;
  ScopedClock scoped{manual};
  const test::TempFolder temp{"diag"};
  const std::string folder = temp.path();
  DiagnosticLog log;
  int uploads = 0;

  void SetUp() override {
    log.setCrashUpload([this](const std::string& reason) {
      EXPECT_EQ(reason, "crash");
      ++uploads;
    });
  }
  std::string flushedUiLog() {
    bool written = false;
    log.logFile()->whenWritten([&] { written = true; });
    EXPECT_TRUE(test::pollUntil([&] { return written; }));
    return readFile(folder + "/ui.log");
  }
};

TEST_F(DiagnosticLogTest, EarlyErrorsWaitForTheFirstAccountAndAtMostFiftyAreKept) {
  for (int i = 0; i < 60; ++i) log.record("platform", "early " + std::to_string(i), "", false);
  EXPECT_EQ(log.earlyBuffer().size(), 50u);
  EXPECT_EQ(log.earlyBuffer().back().error, "early 49");

  log.openAccount(folder, "chat.example.vn", "42", "Lan");
  EXPECT_TRUE(log.earlyBuffer().empty());
  const std::string text = flushedUiLog();
  EXPECT_NE(text.find(" E [platform] early 0 @ \n"), std::string::npos);
  EXPECT_NE(text.find(" E [platform] early 49 @ \n"), std::string::npos);
  EXPECT_EQ(text.find("early 50"), std::string::npos);
  EXPECT_EQ(log.serverHost(), "chat.example.vn");
}

TEST_F(DiagnosticLogTest, ErrorLinesKeepTheirStackPartEvenWhenTheStackIsEmpty) {
  log.record("platform", "buffered, no stack", "", false);
  log.openAccount(folder, "h", "1", "n");
  log.record("toolkit", "no stack", "", false);
  log.record("toolkit", "with stack", "#0 quorvel_app/shell/a.cpp:1\n#1 quorvel_app/shell/b.cpp:2", false);
  flushedUiLog();

  std::vector<std::string> messages;
  for (const LogEntry& entry : loadLogEntries(folder)) messages.insert(messages.begin(), entry.message);
  EXPECT_EQ(messages, (std::vector<std::string>{"buffered, no stack @ ", "no stack @ ",
                                                "with stack @ quorvel_app/shell/a.cpp:1 <- quorvel_app/shell/b.cpp:2"}));
}

TEST_F(DiagnosticLogTest, QuietRecordsAreWarningsAndNeverStartACrashUpload) {
  log.openAccount(folder, "h", "1", "n");
  log.record("toolkit", "bad image", "", /*quiet=*/true);
  manual.advance(10'000);
  EXPECT_EQ(uploads, 0);
  EXPECT_NE(flushedUiLog().find(" W [toolkit] bad image\n"), std::string::npos);
}

TEST_F(DiagnosticLogTest, CrashUploadsAreSpacedByTenMinutes) {
  log.openAccount(folder, "h", "1", "n");
  log.record("platform", "first", "", false);
  manual.advance(2'999);
  EXPECT_EQ(uploads, 0);
  manual.advance(1);
  EXPECT_EQ(uploads, 1);

  manual.advance(5 * 60'000 - 3'000);  // 5 minutes after the first
  log.record("platform", "second", "", false);
  manual.advance(10'000);
  EXPECT_EQ(uploads, 1);

  manual.advance(11 * 60'000 - 5 * 60'000 - 10'000);  // 11 minutes after the first
  log.record("platform", "third", "", false);
  manual.advance(3'000);
  EXPECT_EQ(uploads, 2);
}

TEST_F(DiagnosticLogTest, AccountFieldsClearOnlyBeforeAnyAccountOpened) {
  log.clearAccount();
  EXPECT_EQ(log.serverHost(), "");
  log.openAccount(folder, "h", "7", "Minh");
  log.clearAccount();
  EXPECT_EQ(log.userId(), "7");
}

TEST_F(DiagnosticLogTest, ForgettingTheAccountsBuffersAgainUntilTheNextAccountOpens) {
  log.openAccount(folder, "h", "7", "Minh");
  log.forgetAccounts();
  EXPECT_EQ(log.logFile(), nullptr);
  EXPECT_EQ(log.userId(), "");
  EXPECT_EQ(log.logsFolder(), "");
  log.record("platform", "sau khi quên", "", false);
  EXPECT_EQ(log.earlyBuffer().size(), 1u);
  log.clearAccount();  // clears again, as before any account
  log.openAccount(folder + "/next", "h2", "8", "Lan");
  bool written = false;
  log.logFile()->whenWritten([&] { written = true; });
  ASSERT_TRUE(test::pollUntil([&] { return written; }));
  EXPECT_NE(readFile(folder + "/next/ui.log").find(" E [platform] sau khi quên @ \n"), std::string::npos);
}

TEST_F(DiagnosticLogTest, HooksRecordToolkitAndPlatformErrors) {
  auto previousToolkit = setToolkitErrorHook({});
  auto previousPlatform = setPlatformErrorHook({});
  int earlierToolkitHookCalls = 0;
  setToolkitErrorHook([&](const ToolkitError&) { ++earlierToolkitHookCalls; });

  installErrorHooks(log, "device-1");
  EXPECT_EQ(log.deviceId(), "device-1");
  // The hooks make the crash upload the client-log upload; count instead of sending.
  log.setCrashUpload([this](const std::string&) { ++uploads; });
  reportToolkitError({"image decode failed", "", "image resource service", false});
  reportToolkitError({"layout overflow", "", "rendering", true});
  reportToolkitError({"widget failed", "", "widgets", false});
  runGuarded([] { throw std::runtime_error("loop failure"); });

  EXPECT_EQ(earlierToolkitHookCalls, 3);
  ASSERT_EQ(log.earlyBuffer().size(), 4u);
  EXPECT_EQ(log.earlyBuffer()[0].tag, "toolkit");
  EXPECT_EQ(log.earlyBuffer()[3].tag, "platform");
  EXPECT_EQ(log.earlyBuffer()[3].error, "loop failure");

  log.openAccount(folder, "h", "1", "n");
  log.earlyBuffer();
  reportToolkitError({"image decode failed again", "", "image resource service", false});
  manual.advance(5'000);
  EXPECT_EQ(uploads, 0);
  reportToolkitError({"widget failed again", "", "widgets", false});
  manual.advance(5'000);
  EXPECT_EQ(uploads, 1);
  const std::string text = flushedUiLog();
  EXPECT_NE(text.find(" W [toolkit] image decode failed again\n"), std::string::npos);
  EXPECT_NE(text.find(" E [toolkit] widget failed again @ \n"), std::string::npos);

  setToolkitErrorHook(previousToolkit);
  setPlatformErrorHook(previousPlatform);
}

}  // namespace
}  // namespace qv::core
