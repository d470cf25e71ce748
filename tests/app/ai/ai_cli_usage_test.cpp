// The usage tracker without a program: '/usage' text read into windows and tips, reset times,
// the pause guard and the status report the worker sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_usage_text.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/core/core_app_version.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/ai/ai_test_times.h"

namespace qv::ai {
namespace {

using test::kFirstOfMarch;
using test::localMillis;

// The fixed now is 10:00 on 1 March 2026. A text with only a time means its next occurrence: 9:15
// AM has passed, so it lands on 2 March, while 12pm stays on the same day. 4:59pm comes back as
// 17:00, but 4:30pm and 9:15 keep their minutes. An unknown month or a text with no time gives
// nullopt rather than a guess.
TEST(UsageResetTimeTest, ReadsTheResetMomentRelativeToNow) {
  const std::int64_t tenMarch = localMillis(2026, 3, 10, 10, 0);
  // Together with tenMarch this brackets the year rule. Mar 1, 5pm lies 17 hours before this
  // moment and stays in 2026 as a reset already past, but it lies almost nine days before tenMarch
  // and so moves to 2027.
  const std::int64_t secondMarch = localMillis(2026, 3, 2, 10, 0);
  struct Case {
    std::string text;
    std::int64_t now;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"Mar 3, 4:59pm (Europe/Berlin)", kFirstOfMarch, localMillis(2026, 3, 3, 17, 0)},
      {"Mar 3, 2027 4:30pm", kFirstOfMarch, localMillis(2027, 3, 3, 16, 30)},
      {"March 5 at 9am", kFirstOfMarch, localMillis(2026, 3, 5, 9, 0)},
      {"12am", kFirstOfMarch, localMillis(2026, 3, 2, 0, 0)},   // hour 0, earlier than now: tomorrow
      {"12pm", kFirstOfMarch, localMillis(2026, 3, 1, 12, 0)},  // hour 12, later today
      {"9:15 AM", kFirstOfMarch, localMillis(2026, 3, 2, 9, 15)},
      {"Mar 1, 5pm", tenMarch, localMillis(2027, 3, 1, 17, 0)},  // more than 2 days before: next year
      {"Mar 1, 5pm", secondMarch, localMillis(2026, 3, 1, 17, 0)},
      {"Foo 3, 4pm", kFirstOfMarch, std::nullopt},
      {"soon", kFirstOfMarch, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseUsageResetTime(c.text, c.now), c.expected) << c.text;
}

TEST(UsageTextTest, UsageOutputGivesWindowsSectionsAndThePlan) {
  const std::string text =
      "\n"
      "  Current session: 41% used · resets 5pm\n"
      "Current week (all models): 63% used · resets Mar 3, 4:59pm\n"
      "Current week (Opus): 96% used\n"
      "You are on a Claude Max subscription\n"
      "Last 7d · 1,234 requests · 56 sessions\n"
      "  45% Top tools: Bash, Read\n"
      "  Start fresh when you switch tasks\n"
      "  Give \"Explore\" subagents a cheaper model\n"
      "Last 24h · 12 requests · 1 session\n"
      "  Stop sessions you no longer need (3 running for 12 hours)\n"
      "not indented, skipped\n";
  // The now passed here resolves the bare "5pm" of the session line to 17:00 on 1 March. The
  // original words are kept beside the computed time, so both are compared.
  const auto snapshot = parseClaudeUsage(text, kFirstOfMarch);
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->windows.size(), 3u);
  // The label is empty for the session and for "all models"; only a week tied to one model carries
  // a name, as with Opus below.
  EXPECT_EQ(snapshot->windows[0], (CliUsageWindow{"session", "", 41, localMillis(2026, 3, 1, 17, 0), "5pm"}));
  EXPECT_EQ(snapshot->windows[1],
            (CliUsageWindow{"week", "", 63, localMillis(2026, 3, 3, 17, 0), "Mar 3, 4:59pm"}));
  // A window without a reset text is still kept, with no time and an empty string.
  EXPECT_EQ(snapshot->windows[2], (CliUsageWindow{"week", "Opus", 96, std::nullopt, ""}));
  EXPECT_EQ(snapshot->plan, "Đang dùng gói thuê bao Claude");
  ASSERT_EQ(snapshot->sections.size(), 2u);
  // The thousands comma of 1,234 turns into the dot used in Vietnamese.
  EXPECT_EQ(snapshot->sections[0].title, "7 ngày qua · 1.234 lượt gọi · 56 phiên");
  // A leading percentage is split from the item into its own number; tips without one carry
  // nullopt. The subagent's name is carried over into the translated tip.
  EXPECT_EQ(snapshot->sections[0].items,
            (std::vector<CliUsageItem>{{45, "Công cụ dùng nhiều: Bash, Read"},
                                       {std::nullopt, "Mở phiên mới khi chuyển sang việc khác (gõ /clear)"},
                                       {std::nullopt, "Cho subagent «Explore» dùng model rẻ hơn"}}));
  EXPECT_EQ(snapshot->sections[1].title, "24 giờ qua · 12 lượt gọi · 1 phiên");
  // Of "3 running for 12 hours" only the hours survive in the text. The last input line adds no
  // second item, because items must be indented under their section.
  EXPECT_EQ(snapshot->sections[1].items,
            (std::vector<CliUsageItem>{{std::nullopt, "Tắt các phiên không còn dùng · có phiên chạy 12 giờ trở lên"}}));
  // Sections alone are not enough: the parser returns a snapshot only when at least one limit
  // window was read.
  EXPECT_FALSE(parseClaudeUsage("Last 7d · 3 requests · 1 session\n  Top models: opus\n", kFirstOfMarch))
      << "no window, no snapshot";
}

TEST(UsageTextTest, SectionTitlesAndItems) {
  // A span other than 7d or 24h keeps its short form, so 30d becomes "30d qua". A title that does
  // not fit the pattern is returned untranslated, with only its outer spaces removed.
  const std::vector<std::pair<std::string, std::string>> titles = {
      {"Last 30d · 9 requests · 2 sessions", "30d qua · 9 lượt gọi · 2 phiên"},
      {"  Last week of work  ", "Last week of work"},
  };
  for (const auto& [title, expected] : titles) EXPECT_EQ(usageSectionTitle(title), expected) << title;
  // An empty quoted name gives the same tip as simple subagents. A "Top" category without a
  // translation stays English with its name in lower case, so "Top Hooks" becomes "Top hooks",
  // while a lower-case "top" does not match at all and passes through unchanged.
  const std::vector<std::pair<std::string, std::string>> items = {
      {"Give simple subagents a cheaper model", "Cho subagent việc đơn giản dùng model rẻ hơn"},
      {"Give \"\" subagents a cheaper model", "Cho subagent việc đơn giản dùng model rẻ hơn"},
      {"Stop sessions you no longer need", "Tắt các phiên không còn dùng"},
      {"Top MCP servers: github", "MCP dùng nhiều: github"},
      {"Top subagents: Explore", "Subagent dùng nhiều: Explore"},
      {"Top skills: pdf", "Skill dùng nhiều: pdf"},
      {"Top models: opus", "Model dùng nhiều: opus"},
      {"Top Hooks: lint", "Top hooks: lint"},
      {"top tools: Bash", "top tools: Bash"},  // the item patterns respect case
  };
  for (const auto& [item, expected] : items) EXPECT_EQ(usageItemText(item), expected) << item;
}

// The tracker is one instance shared by the whole process, so it is reset both before and after
// each test to keep runs, usage and rate limits from leaking into the next one.
class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { tracker.resetForTest(); }
  void TearDown() override { tracker.resetForTest(); }

  // Usage read from '/usage' text at the clock's now.
  void useUsage(const std::string& text) {
    // ASSERT_TRUE on failure returns from this helper only; the calling test carries on.
    auto snapshot = parseClaudeUsage(text, nowMillis());
    ASSERT_TRUE(snapshot);
    tracker.setUsageForTest(std::move(*snapshot));
  }

  // Must be declared before the scoped clock that refers to it: members are destroyed in reverse
  // order, so the override ends while this clock still exists.
  ManualClock manual{kFirstOfMarch};
  ScopedClock scoped{manual};
  CliUsageTracker& tracker = CliUsageTracker::instance();
};

// The guard starts at 95 percent: 95 pauses and 94 does not. A reset on the same day is worded as
// a time only, one on another day gets its date as well, and a window without a reset still
// pauses, with no end named.
TEST_F(TrackerTest, TheGuardPausesNearAWindowsLimitUntilItResets) {
  struct Case {
    const char* name;
    std::string usage;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"the Opus week at 96 %", "Current week (Opus): 96% used · resets Mar 3, 4:59pm",
       "Hạn mức tuần (Opus) của Claude đã dùng 96% — tạm ngừng nhận việc tới 17:00 3/3 để giữ phần còn lại cho bạn. "
       "Hệ thống dùng AI dự phòng."},
      {"the Opus week at 94 %", "Current week (Opus): 94% used · resets Mar 3, 4:59pm", std::nullopt},
      {"the session at 95 %", "Current session: 95% used · resets 5pm",
       "Hạn mức phiên 5 giờ của Claude đã dùng 95% — tạm ngừng nhận việc tới 17:00 để giữ phần còn lại cho bạn. "
       "Hệ thống dùng AI dự phòng."},
      {"a week without a reset", "Current week (all models): 99% used",
       "Hạn mức tuần của Claude đã dùng 99% — tạm ngừng nhận việc để giữ phần còn lại cho bạn. Hệ thống dùng AI dự phòng."},
      {"a window that reset already", "Current week (all models): 100% used · resets Feb 28, 9am", std::nullopt},
  };
  for (const Case& c : cases) {
    // Each call replaces the usage of the case before; the 94 % case would otherwise still pause
    // on the 96 % left by the first.
    useUsage(c.usage);
    EXPECT_EQ(tracker.pauseReason(), c.expected) << c.name;
  }
}

// The five-hour cap applies only when no reset is given: such a rejection still pauses after four
// hours and has lapsed at exactly five.
TEST_F(TrackerTest, ClaudesRateLimitPausesUntilItsResetOrAtMostFiveHours) {
  struct Case {
    const char* name;
    std::string status;
    std::optional<std::int64_t> resetInS;          // from when it is recorded
    std::optional<std::int64_t> fiveHourResetInS;  // the five-hour window's own
    std::int64_t laterMs;                          // when the guard is asked
    bool pauses;
  };
  const std::vector<Case> cases = {
      {"allowed never pauses", "allowed", 3600, std::nullopt, 0, false},
      {"rejected with a reset ahead", "rejected", 3600, std::nullopt, 0, true},
      {"rejected after its reset", "rejected", 3600, std::nullopt, 3'601'000, false},
      {"the five-hour window's reset wins", "rejected", 3600, -60, 0, false},
      {"rejected without a reset", "rejected", std::nullopt, std::nullopt, 4 * 3'600'000, true},
      {"rejected without a reset, five hours later", "rejected", std::nullopt, std::nullopt, 5 * 3'600'000, false},
  };
  for (const Case& c : cases) {
    // The clock is never set back between cases, so the old limit is cleared and the reset times
    // below are computed from the new now.
    tracker.resetForTest();
    // The resetsAt values are in seconds while the clock runs in milliseconds.
    const std::int64_t nowS = nowMillis() / 1000;
    Json information = {{"status", c.status}};
    if (c.resetInS) information["resetsAt"] = nowS + *c.resetInS;
    // In the case with -60 the outer reset is an hour ahead but the window's own passed a minute
    // ago, and the guard follows the latter and does not pause.
    if (c.fiveHourResetInS) information["unifiedWindows"] = {{"five_hour", {{"resetsAt", nowS + *c.fiveHourResetInS}}}};
    tracker.recordRateLimit("claude", information);
    manual.advance(c.laterMs);
    EXPECT_EQ(tracker.pauseReason().has_value(), c.pauses) << c.name;
  }
  tracker.resetForTest();
  // The cases have moved the clock to just after 20:00 on 1 March, so this reset is about 15 hours
  // ahead: a stated reset is not cut to five hours, and the message gives only its time.
  const std::int64_t reset = localMillis(2026, 3, 2, 11, 0);
  tracker.recordRateLimit("claude", {{"status", "rejected"}, {"resetsAt", reset / 1000}});
  EXPECT_EQ(tracker.pauseReason(), "Claude đã chạm hạn mức gói — đặt lại lúc 11:00. Hệ thống dùng AI dự phòng.");
  // A new record replaces the old one entirely; the earlier 11:00 is not carried over into the
  // message.
  tracker.recordRateLimit("claude", {{"status", "rejected"}});
  EXPECT_EQ(tracker.pauseReason(), "Claude đã chạm hạn mức gói. Hệ thống dùng AI dự phòng.");
}

// Relies on ordered_json keeping insertion order; the default json type sorts its keys, which
// would hide a change in the report's order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map.items()) keys.push_back(key);
  return keys;
}

TEST_F(TrackerTest, TheStatusReportKeepsItsOrderAndCountsTheKeptRuns) {
  // With nothing recorded, the current, usage and rate_limit keys are left out rather than sent as
  // null, and the averages are 0 although there is no run to divide by.
  const nlohmann::ordered_json empty = tracker.statusReport();
  EXPECT_EQ(keysOf(empty), (std::vector<std::string>{"app_version", "os", "busy", "runs", "recent"}));
  EXPECT_EQ(empty["runs"]["avg_ms"], 0);
  EXPECT_EQ(empty["runs"]["tok_per_s"], 0.0);

  CliRunPtr done = tracker.beginRun("claude", "  một  ", "Máy chủ gửi thử");
  // The figures are set through the shared pointer and show up in the report's totals, so the
  // tracker holds the same run and not a copy.
  done->outputTokens = 50;
  done->inputTokens = 10;
  done->cacheReadTokens = 5;
  done->costUsd = 0.5;
  done->model = "opus";
  manual.advance(2'000);
  tracker.finishRun(done, "xong", std::nullopt);
  CliRunPtr failed = tracker.beginRun("codex", "hai", "Viết bằng AI");
  manual.advance(1'000);
  // No output and an error text make the run count as failed. The 200 characters are there to
  // exceed the 160 that the report keeps.
  tracker.finishRun(failed, std::nullopt, std::string(200, 'e'));
  const nlohmann::ordered_json twoRuns = tracker.statusReport()["runs"];
  EXPECT_EQ(twoRuns["count"], 2);
  EXPECT_EQ(twoRuns["done"], 1);
  EXPECT_EQ(twoRuns["failed"], 1);
  CliRunPtr running = tracker.beginRun("claude", "ba", "Kiểm tra kết nối");
  // Four characters but five bytes in UTF-8, so the chars value checked below proves that
  // characters are counted, not bytes.
  running->text = "đang";
  manual.advance(500);
  useUsage("Current session: 20% used · resets 5pm");
  // An allowed status does not pause anything but is still reported, with 0.426 rounded to 43
  // percent.
  tracker.recordRateLimit("claude", {{"status", "allowed"}, {"utilization", 0.426}});

  const nlohmann::ordered_json report = tracker.statusReport();
  EXPECT_EQ(keysOf(report), (std::vector<std::string>{"app_version", "os", "busy", "current", "usage", "rate_limit",
                                                      "runs", "recent"}));
  EXPECT_EQ(report["app_version"], core::kAppVersion);
  EXPECT_EQ(report["os"], "linux");
  EXPECT_EQ(report["busy"], true);
  EXPECT_EQ(keysOf(report["current"]), (std::vector<std::string>{"engine", "source", "model", "elapsed_ms", "chars"}));
  EXPECT_EQ(report["current"]["elapsed_ms"], 500);
  EXPECT_EQ(report["current"]["chars"], 4);
  EXPECT_EQ(keysOf(report["usage"]), (std::vector<std::string>{"plan", "windows", "updated_at"}));
  EXPECT_EQ(keysOf(report["usage"]["windows"][0]), (std::vector<std::string>{"kind", "label", "percent", "resets_at"}));
  EXPECT_EQ(report["usage"]["windows"][0]["resets_at"], "2026-03-01T17:00:00.000");
  EXPECT_EQ(report["rate_limit"], (nlohmann::ordered_json{{"status", "allowed"}, {"percent", 43}}));
  EXPECT_EQ(keysOf(report["runs"]), (std::vector<std::string>{"count", "done", "failed", "in_tokens", "out_tokens",
                                                              "cost_usd", "avg_ms", "tok_per_s"}));
  // The running run is part of count but of neither done nor failed, so 3 is not the sum of the
  // other two.
  EXPECT_EQ(report["runs"]["count"], 3);
  EXPECT_EQ(report["runs"]["done"], 1);
  EXPECT_EQ(report["runs"]["failed"], 1);
  // Input includes tokens read from the cache: 10 + 5.
  EXPECT_EQ(report["runs"]["in_tokens"], 15);
  EXPECT_EQ(report["runs"]["out_tokens"], 50);
  EXPECT_EQ(report["runs"]["cost_usd"], 0.5);
  // Only the done run is averaged; with the failed one it would be 1500. The speed follows from
  // the same run: 50 output tokens in 2 seconds give 25.
  EXPECT_EQ(report["runs"]["avg_ms"], 2000);
  EXPECT_EQ(report["runs"]["tok_per_s"], 25.0);
  ASSERT_EQ(report["recent"].size(), 2u) << "running runs are left out";
  EXPECT_EQ(keysOf(report["recent"][0]), (std::vector<std::string>{"engine", "source", "model", "status", "at",
                                                                   "duration_ms", "in", "out", "error"}));
  EXPECT_EQ(report["recent"][0]["error"], std::string(160, 'e'));
  // Recent runs are listed newest first, so the done run is second. Its time is the start,
  // 10:00:00, not the finish two seconds later.
  EXPECT_EQ(report["recent"][1]["at"], "2026-03-01T10:00:00.000");
  EXPECT_EQ(report["recent"][1]["status"], "done");
  EXPECT_EQ(done->preview, "một");
}

TEST_F(TrackerTest, SixtyRunsAreKeptAndStreamedNoticesAreThrottled) {
  // One run more than the limit. Ids count from 1 after the reset and the newest run is in front,
  // so the front has id 61 and "run 0" is the one dropped, even though none of these runs has
  // finished.
  for (int i = 0; i < 61; ++i) tracker.beginRun("claude", "run " + std::to_string(i), "thử");
  ASSERT_EQ(tracker.runs().size(), 60u);
  EXPECT_EQ(tracker.runs().front()->id, 61);
  EXPECT_EQ(tracker.runs().back()->preview, "run 1") << "the oldest is dropped";

  int notices = 0;
  auto remove = tracker.addListener([&] { ++notices; });
  // Notices are at least 80 ms apart. The call at 79 ms is swallowed and the one at 80 passes, so
  // a swallowed call does not restart the wait; the last call comes 40 + 80 = 120 ms after the
  // previous notice.
  const std::vector<std::pair<std::int64_t, int>> steps = {{0, 1}, {79, 0}, {1, 1}, {40, 0}, {80, 1}};
  for (const auto& [waitMs, expected] : steps) {
    manual.advance(waitMs);
    // Zeroed after the clock moves, so that only what notifySoon itself delivers, before it
    // returns, is counted.
    notices = 0;
    tracker.notifySoon();
    EXPECT_EQ(notices, expected) << "after " << waitMs << " ms";
  }
  // The listener refers to a local counter and the tracker outlives this test body, so it has to
  // be removed before the counter goes out of scope.
  remove();
}

}  // namespace
}  // namespace qv::ai
