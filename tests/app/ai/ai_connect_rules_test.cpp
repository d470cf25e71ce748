// The rules of the company's AI connections that need no window: the job types and their model
// dialog, the machines' texts and menus, what a provider save sends, the activity page's numbers
// and the handbook's search.
#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "app/ai/platform/activity/activity_format.h"
#include "app/ai/platform/activity/activity_handbook_rules.h"
#include "app/ai/platform/activity/activity_limits_rules.h"
#include "app/ai/platform/connections/connections_machines_rules.h"
#include "app/ai/platform/connections/connections_provider_rules.h"
#include "app/ai/platform/store/store_job_types.h"

namespace qv::ai {
namespace {

using Texts = std::vector<std::string>;

TEST(JobTypeRulesTest, ModelLabelFallsBackFromLabelToModelToTheMachineDefault) {
  EXPECT_EQ(cliModelLabel(Json{{"cli_model_label", "Opus 4"}, {"cli_model", "opus"}}), "Opus 4");
  EXPECT_EQ(cliModelLabel(Json{{"cli_model_label", ""}, {"cli_model", "opus"}}), "opus");
  EXPECT_EQ(cliModelLabel(Json{{"cli_model", nullptr}}), "Mặc định máy");
  EXPECT_EQ(cliEffortLabel("high"), "Cao");
  EXPECT_EQ(cliEffortLabel(""), "Mặc định");
  EXPECT_EQ(cliEffortLabel("turbo"), "turbo");
}

TEST(JobTypeRulesTest, DialogStartsTypedOnlyForAModelNoChoiceHas) {
  struct Case {
    const char* name;
    Json record;
    bool typed;
    std::string typedText;
  } cases[] = {
      {"unknown model goes into the field", {{"cli_model", "claude-sonnet-5-5"}}, true, "claude-sonnet-5-5"},
      {"empty model picks the machine's setting", {{"cli_model", ""}}, false, ""},
      {"a listed model is selected", {{"cli_model", "opus"}, {"cli_effort", "high"}}, false, ""},
      {"the record's own choices win",
       {{"cli_model", "opus"}, {"model_choices", Json::array({{{"value", "gpt-5"}, {"label", "GPT-5"}}, 7})}},
       true,
       "opus"},
  };
  for (const auto& c : cases) {
    const auto start = cliModelDialogStart(c.record, cliModelChoicesOf(c.record));
    EXPECT_EQ(start.typed, c.typed) << c.name;
    EXPECT_EQ(start.typedText, c.typedText) << c.name;
    EXPECT_EQ(start.model, mapText(c.record, "cli_model")) << c.name;
  }
  EXPECT_EQ(cliModelChoicesOf(Json{{"model_choices", Json::array({1, "x"})}}).size(),
            defaultCliModelChoices().size());
}

TEST(JobTypeRulesTest, DialogAnswerTrimsTheTypedNameAndKeepsTheLevel) {
  EXPECT_EQ(cliModelDialogAnswer(true, "  claude-x-1  ", "opus", "low"), std::make_pair(std::string("claude-x-1"), std::string("low")));
  EXPECT_EQ(cliModelDialogAnswer(true, "   ", "opus", ""), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(cliModelDialogAnswer(false, "ignored", "haiku", "max"), std::make_pair(std::string("haiku"), std::string("max")));
}

TEST(JobTypeRulesTest, ThinkingLevelsComeFromTheRecordOrTheDefaultsAndOnlyClaudeOffersThem) {
  EXPECT_EQ(cliEffortChoicesOf(Json{{"effort_choices", {"low", "high"}}}), (Texts{"low", "high"}));
  EXPECT_EQ(cliEffortChoicesOf(Json{{"effort_choices", Json::array()}}),
            (Texts{"", "low", "medium", "high", "xhigh", "max"}));
  EXPECT_EQ(cliEffortChoicesOf(Json::object()), (Texts{"", "low", "medium", "high", "xhigh", "max"}));
  EXPECT_TRUE(offersThinkingLevel(Json::object()));
  EXPECT_TRUE(offersThinkingLevel(Json{{"engine", "claude"}}));
  EXPECT_FALSE(offersThinkingLevel(Json{{"engine", "codex"}}));
}

TEST(JobTypeRulesTest, SplitStartsFromHaikuAndTheDefaultLevelWhateverTheBaseUses) {
  const Json copy = splitJobTypeRecord(Json{{"id", "a1"}, {"cli_model", "opus"}, {"cli_effort", "max"}});
  EXPECT_EQ(copy["id"], "a1");
  EXPECT_EQ(copy["cli_model"], "haiku");
  EXPECT_EQ(copy["cli_effort"], "");
  const auto start = cliModelDialogStart(copy, defaultCliModelChoices());
  EXPECT_FALSE(start.typed);
  EXPECT_EQ(start.model, "haiku");
}

TEST(JobTypeRulesTest, InstallCommandCopiesOnlyTheCommand) {
  EXPECT_EQ(cliInstallCommandToCopy(cliInstallCommand("claude")), "npm install -g @anthropic-ai/claude-code");
  EXPECT_EQ(cliInstallCommandToCopy(cliInstallCommand("codex")), "npm install -g @openai/codex");
  EXPECT_EQ(cliInstallCommandToCopy("  plain  "), "plain");
  EXPECT_EQ(cliInstallCommand("gemini"), "");
}

TEST(JobTypeRulesTest, LocalJobTypesAreThisEngineDeviceAndUserOnly) {
  const Json bootstrap{{"local_agents",
                        Json::array({{{"id", "1"}, {"engine", "claude"}, {"device_id", "d"}, {"is_mine", true}},
                                     {{"id", "2"}, {"engine", "claude"}, {"device_id", "d"}, {"is_mine", "true"}},
                                     {{"id", "3"}, {"engine", "codex"}, {"device_id", "d"}, {"is_mine", true}},
                                     {{"id", "4"}, {"engine", "claude"}, {"device_id", "e"}, {"is_mine", true}},
                                     "junk",
                                     {{"id", "5"}, {"engine", "claude"}, {"device_id", "d"}, {"is_mine", true}}})}};
  Texts ids;
  for (const Json& entry : localCliJobTypes(bootstrap, "claude", std::string("d"))) ids.push_back(mapText(entry, "id"));
  EXPECT_EQ(ids, (Texts{"1", "5"}));
  EXPECT_TRUE(localCliJobTypes(bootstrap, "claude", std::nullopt).empty());
  EXPECT_EQ(fieldCount(Json{{"channels", 2.9}}, "channels"), 2);
  EXPECT_EQ(fieldCount(Json{{"channels", "2"}}, "channels"), 0);
}

TEST(MachineRulesTest, AgeTextDropsRemainders) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {{0, "vừa xong"},           {119, "vừa xong"},       {120, "2 phút trước"},
               {150, "2 phút trước"},      {3599, "59 phút trước"}, {3600, "1 giờ trước"},
               {86399, "23 giờ trước"},    {86400, "1 ngày trước"}, {90000, "1 ngày trước"}};
  for (const auto& c : cases) EXPECT_EQ(agoText(c.seconds), c.text) << c.seconds;
}

TEST(MachineRulesTest, DetailLineTellsTheStateOwnerAndFallback) {
  struct Case {
    Json machine;
    const char* line;
  } cases[] = {
      {{{"online", true}, {"owner", {{"name", "Lan"}}}, {"accept_jobs", false}}, "Lan · đang mở"},
      {{{"online", false}, {"accept_jobs", false}, {"last_seen_ago", 10}}, "tắt nhận việc"},
      {{{"online", false}, {"owner", {{"name", "Hà"}}}}, "Hà · chưa mở"},
      {{{"last_seen_ago", nullptr}, {"fallback_provider_id", "p9"}}, "chưa mở · có dự phòng riêng"},
      {{{"last_seen_ago", 150}}, "tắt 2 phút trước"},
      {{{"last_seen_ago", 90000}, {"owner", "not a map"}}, "tắt 1 ngày trước"},
  };
  for (const auto& c : cases) EXPECT_EQ(machineDetailLine(c.machine), c.line) << c.machine.dump();
  EXPECT_EQ(machineTone(Json{{"online", true}, {"accept_jobs", false}}), MachineTone::online);
  EXPECT_EQ(machineTone(Json{{"accept_jobs", false}}), MachineTone::notTakingJobs);
  EXPECT_EQ(machineTone(Json::object()), MachineTone::off);
}

TEST(MachineRulesTest, OnlineMachinesComeFirstAndTheHeaderCountsThem) {
  const Json bootstrap{{"local_agents", Json::array({{{"id", "a"}, {"engine", "claude"}},
                                                     {{"id", "b"}, {"engine", "codex"}, {"online", true}},
                                                     {{"id", "c"}, {"engine", "claude"}, {"online", true}},
                                                     {{"id", "d"}, {"engine", "claude"}}})}};
  const auto machines = companyMachines(bootstrap, "claude");
  Texts ids;
  for (const Json& machine : machines) ids.push_back(mapText(machine, "id"));
  EXPECT_EQ(ids, (Texts{"c", "a", "d"}));
  const MachinesCount count = machinesOnlineCount(machines);
  EXPECT_EQ(count.text, "1/3 đang mở");
  EXPECT_TRUE(count.anyOnline);
  EXPECT_FALSE(machinesOnlineCount(companyMachines(bootstrap, "gemini")).anyOnline);
}

TEST(MachineRulesTest, FullMenuOnlyForTheOwnerOrAManager) {
  const Texts full{"test", "model", "fallback", "-", "delete"};
  EXPECT_EQ(machineMenuValues(Json{{"is_mine", true}}, false), full);
  EXPECT_EQ(machineMenuValues(Json::object(), true), full);
  EXPECT_EQ(machineMenuValues(Json{{"is_mine", 1}}, false), Texts{"test"});
  EXPECT_TRUE(isThisMachine(Json{{"device_id", "d"}, {"is_mine", true}}, std::string("d")));
  EXPECT_FALSE(isThisMachine(Json{{"device_id", "d"}}, std::string("d")));
}

TEST(ProviderRulesTest, DetailLineMenuAndTone) {
  EXPECT_EQ(providerDetailLine(Json{{"vendor", "claude"}, {"model", "m"}, {"key_mask", "sk-…9f"}, {"api_url", "u"},
                                    {"total_requests", 12}}),
            "m · key sk-…9f · 12 lượt");
  EXPECT_EQ(providerDetailLine(Json{{"vendor", "ollama"}, {"model", "llama"}, {"key_mask", "x"},
                                    {"api_url", "http://gpu:11434"}}),
            "llama · http://gpu:11434");
  EXPECT_EQ(providerTone(Json{{"is_active", false}, {"status", "healthy"}}), ProviderTone::paused);
  EXPECT_EQ(providerTone(Json{{"status", "error"}}), ProviderTone::failing);
  EXPECT_EQ(providerShownError(Json{{"status", "error"}, {"last_error", "401"}}), "401");
  EXPECT_EQ(providerShownError(Json{{"status", "healthy"}, {"last_error", "old"}}), "");
  EXPECT_EQ(providerMenuValues(Json{{"is_default", true}}, true), (Texts{"edit", "toggle", "-", "delete"}));
  EXPECT_EQ(providerMenuValues(Json::object(), true), (Texts{"default", "edit", "toggle", "-", "delete"}));
  EXPECT_TRUE(providerMenuValues(Json::object(), false).empty());
}

TEST(ProviderRulesTest, SaveSendsOnlyWhatTheFormHolds) {
  struct Case {
    const char* name;
    ProviderForm form;
    Json expected;  // null: refused with "Nhập API key"
  } cases[] = {
      {"a new key must be typed", {"claude", std::nullopt, "Claude", "  ", "m", "", false}, nullptr},
      {"a new model server needs no key",
       {"ollama", std::nullopt, " GPU ", "", " llama ", " http://gpu ", true},
       {{"vendor", "ollama"}, {"name", "GPU"}, {"model", "llama"}, {"api_url", "http://gpu"}, {"test", true},
        {"_slow", true}}},
      {"an edit with an empty key keeps the stored key",
       {"claude", std::string("p1"), "Claude", "", "m", "http://proxy", false},
       {{"vendor", "claude"}, {"provider_id", "p1"}, {"name", "Claude"}, {"model", "m"}, {"test", true},
        {"_slow", true}}},
      {"a typed key and the open address go along",
       {"openai", std::nullopt, "GPT", " sk-1 ", "g", " http://proxy ", true},
       {{"vendor", "openai"}, {"name", "GPT"}, {"api_key", "sk-1"}, {"model", "g"}, {"api_url", "http://proxy"},
        {"test", true}, {"_slow", true}}},
  };
  for (const auto& c : cases) {
    const auto result = providerSaveParams(c.form);
    if (c.expected.is_null()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
      EXPECT_EQ(std::get<std::string>(result), "Nhập API key") << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<Json>(result)) << c.name;
      EXPECT_EQ(std::get<Json>(result), c.expected) << c.name;
    }
  }
}

TEST(ProviderRulesTest, AFailedTestsSaveIsFoundAgainByIdOrAsTheNewlyListedKey) {
  EXPECT_EQ(savedProviderId(Json{{"id", 42}, {"test", {{"ok", false}}}}), "42");
  EXPECT_EQ(savedProviderId(Json{{"test", {{"ok", false}}}}), std::nullopt);
  const Json bootstrap{{"providers", Json::array({{{"id", "1"}, {"vendor", "claude"}, {"name", "Claude"}},
                                                  {{"id", "7"}, {"vendor", "openai"}, {"name", "Claude"}},
                                                  {{"id", "8"}, {"vendor", "claude"}, {"name", "Claude"}}})}};
  EXPECT_EQ(providerIds(bootstrap, "claude"), (std::set<std::string>{"1", "8"}));
  EXPECT_EQ(newlyListedProviderId(bootstrap, "claude", " Claude ", {"1"}), "8");
  EXPECT_EQ(newlyListedProviderId(bootstrap, "claude", "Claude", {"1", "8"}), std::nullopt);
}

TEST(ActivityFormatTest, CountsDurationsAndModelNames) {
  const std::pair<std::int64_t, const char*> counts[] = {
      {0, "0"}, {999, "999"}, {1000, "1.0k"}, {1234, "1.2k"}, {9999, "10.0k"}, {12345, "12k"}};
  for (const auto& [count, text] : counts) EXPECT_EQ(formatCompactCount(count), text) << count;
  const std::pair<std::int64_t, const char*> durations[] = {
      {0, "0.0s"}, {1500, "1.5s"}, {59960, "60.0s"}, {60000, "1p 0s"}, {61000, "1p 1s"}, {3725000, "62p 5s"}};
  for (const auto& [ms, text] : durations) EXPECT_EQ(formatRunDuration(ms), text) << ms;
  const std::pair<const char*, const char*> models[] = {{"claude-sonnet-4-5-20250929", "Claude Sonnet 4.5"},
                                                        {"us.claude-opus-4-1", "Claude Opus 4.1"},
                                                        {"gpt-5-codex", "gpt-5-codex"},
                                                        {"", ""}};
  for (const auto& [model, text] : models) EXPECT_EQ(formatModelName(model), text) << model;
}

TEST(ActivityFormatTest, RemainingTimeAndElapsedShareOfAWindow) {
  constexpr std::int64_t minute = 60'000;
  const std::pair<std::int64_t, const char*> cases[] = {{30'000, "1 phút"},
                                                        {59 * minute, "59 phút"},
                                                        {61 * minute, "1 giờ 1 phút"},
                                                        {50 * 60 * minute, "2 ngày 2 giờ"},
                                                        {-5 * minute, "1 phút"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(formatRemaining(ms), text) << ms;
  const std::int64_t now = 1'700'000'000'000;
  const std::int64_t day = 24 * 60 * minute;
  EXPECT_EQ(windowElapsedFraction(CliUsageWindow{"week", "", 10, std::nullopt, ""}, now), std::nullopt);
  EXPECT_EQ(windowElapsedFraction(CliUsageWindow{"week", "", 10, now - 1, ""}, now), 1.0);
  EXPECT_NEAR(*windowElapsedFraction(CliUsageWindow{"week", "", 10, now + 3 * day, ""}, now), 4.0 / 7.0, 1e-9);
}

TEST(ActivityFormatTest, ResetMomentNamesTodayTomorrowOrTheWeekday) {
  GDateTime* base = g_date_time_new_local(2026, 12, 30, 9, 0, 0);  // a Wednesday
  const std::int64_t now = g_date_time_to_unix(base) * 1000;
  g_date_time_unref(base);
  const std::int64_t hour = 3'600'000;
  EXPECT_EQ(formatResetMoment(now + 5 * hour, now), "14:00");
  EXPECT_EQ(formatResetMoment(now + 24 * hour, now), "09:00 ngày mai");
  EXPECT_EQ(formatResetMoment(now + 4 * 24 * hour, now), "09:00 Chủ nhật 3/1");
  EXPECT_EQ(formatResetMoment(now + 5 * 24 * hour, now), "09:00 Thứ 2 4/1");
}

TEST(ActivityFormatTest, TotalsCountEveryRunButAverageOnlyTheFinishedOnes) {
  EXPECT_EQ(runTotals({}).averageMs, std::nullopt);
  auto run = [](std::string status, std::optional<std::int64_t> ms, std::optional<double> cost) {
    auto r = std::make_shared<CliRun>();
    r->status = std::move(status);
    r->durationMs = ms;
    r->costUsd = cost;
    r->inputTokens = 10;
    r->cacheReadTokens = 5;
    r->outputTokens = 2;
    return r;
  };
  const RunTotals totals =
      runTotals({run("running", std::nullopt, 0.5), run("done", 1000, std::nullopt), run("done", std::nullopt, 0.25),
                 run("error", 9000, 1.0)});
  EXPECT_EQ(totals.runs, 4);
  EXPECT_EQ(totals.tokensIn, 60);
  EXPECT_EQ(totals.tokensOut, 8);
  EXPECT_DOUBLE_EQ(totals.costUsd, 1.75);
  EXPECT_EQ(totals.averageMs, 500);
  EXPECT_EQ(dollarText(1.75, 3), "$1.750");
}

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

TEST(LimitsRulesTest, AStreamedRateLimitReplacesTheSessionOnlyWhenNewer) {
  const std::int64_t readAt = 1'700'000'000'000;
  const CliUsageSnapshot snapshot{{{"session", "", 20, std::nullopt, "5pm"}, {"week", "", 40, std::nullopt, ""}}, {}, ""};
  const Json older{{"_at", readAt - 1}, {"utilization", 0.9}};
  const Json newer{{"_at", readAt + 1},
                   {"utilization", 0.1},
                   {"resetsAt", 100},
                   {"unifiedWindows", {{"five_hour", {{"utilization", 0.55}}}}}};
  struct Case {
    const char* name;
    std::optional<CliUsageSnapshot> usage;
    std::optional<Json> rate;
    Texts shown;  // kind:percent
  } cases[] = {
      {"the snapshot alone", snapshot, std::nullopt, {"session:20", "week:40"}},
      {"an older rate limit leaves the snapshot", snapshot, older, {"session:20", "week:40"}},
      {"a newer one wins, its window's share first", snapshot, newer, {"session:55", "week:40"}},
      {"without a snapshot even an older one counts", std::nullopt, older, {"session:90"}},
      {"a rate limit without a share shows nothing", std::nullopt, Json{{"_at", 1}}, {}},
  };
  for (const auto& c : cases) {
    Texts shown;
    for (const CliUsageWindow& w : claudeWindows(c.usage, readAt, c.rate)) shown.push_back(w.kind + ":" + std::to_string(w.percent));
    EXPECT_EQ(shown, c.shown) << c.name;
  }
  EXPECT_EQ(claudeSessionWindow(std::nullopt, std::nullopt, newer)->resetsAt, 100'000);
}

TEST(LimitsRulesTest, BadgeByStatusThenTheHighestShare) {
  auto windows = [](int percent) { return std::vector<CliUsageWindow>{{"week", "", percent, std::nullopt, ""}}; };
  struct Case {
    std::vector<CliUsageWindow> windows;
    std::optional<Json> rate;
    LimitsTone tone;
    const char* text;
  } cases[] = {
      {windows(10), Json{{"status", "rejected"}}, LimitsTone::critical, "Đã chạm giới hạn"},
      {windows(96), std::nullopt, LimitsTone::critical, "Sắp hết"},
      {windows(95), Json{{"status", "allowed"}}, LimitsTone::critical, "Sắp hết"},
      {windows(94), std::nullopt, LimitsTone::busy, "Dùng nhiều"},
      {windows(80), std::nullopt, LimitsTone::busy, "Dùng nhiều"},
      {windows(79), std::nullopt, LimitsTone::fine, "Còn dùng được"},
      {{}, std::nullopt, LimitsTone::fine, "Còn dùng được"},
  };
  for (const auto& c : cases) {
    const LimitsBadge badge = claudeLimitsBadge(c.windows, c.rate);
    EXPECT_EQ(badge.tone, c.tone) << c.text;
    EXPECT_EQ(badge.text, c.text);
  }
}

TEST(LimitsRulesTest, WeeklyPaceAndSessionNotes) {
  const std::int64_t now = 1'700'000'000'000;
  auto week = [&](int percent, std::int64_t untilReset) {
    return CliUsageWindow{"week", "", percent, now + untilReset, ""};
  };
  struct Case {
    const char* name;
    CliUsageWindow window;
    std::optional<std::string> text;
    LimitsTone tone;
  } cases[] = {
      {"on pace", week(60, 3 * kDayMs), "Còn 40% cho 3 ngày 0 giờ · dùng được ~13%/ngày · đúng nhịp (đã qua 57% thời gian)",
       LimitsTone::fine},
      {"faster than the week", week(70, 3 * kDayMs),
       "Còn 30% cho 3 ngày 0 giờ · dùng được ~10%/ngày · đang dùng nhanh hơn nhịp tuần (đã qua 57% thời gian)",
       LimitsTone::busy},
      {"one decimal under ten", week(80, 3 * kDayMs),
       "Còn 20% cho 3 ngày 0 giờ · dùng được ~6.7%/ngày · đang dùng nhanh hơn nhịp tuần (đã qua 57% thời gian)",
       LimitsTone::busy},
      {"the last 72 minutes", week(90, 72 * kMinuteMs),
       "Còn 10% cho 1 giờ 12 phút · dùng được ~10%/ngày · đúng nhịp (đã qua 99% thời gian)", LimitsTone::fine},
      {"a passed reset", week(50, -kMinuteMs), "Còn 50% cho 1 phút · dùng được ~50%/ngày · đúng nhịp (đã qua 100% thời gian)",
       LimitsTone::fine},
      {"used up", week(100, kDayMs), "Đã hết hạn mức tuần — chờ đặt lại.", LimitsTone::critical},
      {"session", {"session", "", 10, now + 61 * kMinuteMs, ""}, "Còn 1 giờ 1 phút tới lượt đặt lại", LimitsTone::fine},
      {"a passed session", {"session", "", 10, now - 1, ""}, std::nullopt, LimitsTone::fine},
      {"no reset time", {"week", "", 10, std::nullopt, ""}, std::nullopt, LimitsTone::fine},
  };
  for (const auto& c : cases) {
    const auto note = windowNote(c.window, now);
    EXPECT_EQ(note ? std::optional<std::string>(note->text) : std::nullopt, c.text) << c.name;
    if (note) {
      EXPECT_EQ(note->tone, c.tone) << c.name;
    }
  }
  EXPECT_EQ(windowResetLine({"week", "", 1, std::nullopt, "Mar 3"}, now), "Đặt lại Mar 3");
  EXPECT_EQ(windowResetLine({"week", "", 1, std::nullopt, ""}, now), "");
}

TEST(LimitsRulesTest, AnotherEnginesCardReadsItsOwnWindowType) {
  const std::int64_t now = 1'700'000'000'000;
  const EngineLimitView busy = engineLimitView(
      "codex", Json{{"status", "allowed"}, {"rateLimitType", "seven_day"}, {"utilization", 0.1},
                    {"unifiedWindows", {{"seven_day", {{"utilization", 0.85}}}}}, {"_at", now}},
      now);
  EXPECT_EQ(busy.title, "Hạn mức Codex CLI");
  EXPECT_TRUE(busy.allowed);
  EXPECT_EQ(busy.tone, LimitsTone::busy);
  EXPECT_EQ(busy.badge, "Còn dùng được");
  EXPECT_EQ(busy.detail, "Đã dùng 85% seven day · cập nhật Vừa xong");
  const EngineLimitView unknown = engineLimitView("gemini", Json::object(), now);
  EXPECT_EQ(unknown.title, "Hạn mức gemini");
  EXPECT_EQ(unknown.tone, LimitsTone::critical);
  EXPECT_EQ(unknown.badge, "Đã chạm giới hạn");
  EXPECT_EQ(unknown.detail, "Đã dùng ? gói · cập nhật ");
}

Json guideFixture() {
  return Json{
      {"tools", Json::array({{{"key", "claude"}, {"title", "Claude"}}, {{"key", "codex"}, {"title", "ChatGPT"}}})},
      {"sections",
       Json::array({{{"engine", "claude"},
                     {"title", "Lệnh gạch chéo"},
                     {"items", Json::array({{{"cmd", "/compact"}, {"desc", "Nén hội thoại"}},
                                            {{"cmd", "/clear · /reset"}, {"desc", "Xoá ngữ cảnh"}}})}},
                    {{"engine", "codex"},
                     {"title", "Codex"},
                     {"items", Json::array({{{"cmd", "/COMPACT"}, {"desc", "Tóm tắt"}}, "junk"})}},
                    {{"title", "Chung"}, {"items", Json::array({{{"cmd", "Esc"}, {"desc", "Dừng"}}})}}})}};
}

Texts sectionTitles(const std::vector<GuideSectionView>& shown) {
  Texts titles;
  for (const auto& view : shown) titles.push_back(mapText(view.section, "title") + ":" + std::to_string(view.items.size()));
  return titles;
}

TEST(HandbookRulesTest, SearchRunsAcrossToolsAndTheChipsFilterOnlyWithoutIt) {
  const Json guide = guideFixture();
  struct Case {
    const char* name;
    std::string query;
    std::string tool;
    Texts shown;
    bool chips;
  } cases[] = {
      {"no search: the chosen tool's sections", "", "claude", {"Lệnh gạch chéo:2"}, true},
      {"another chip", "  ", "codex", {"Codex:1"}, true},
      {"an unknown tool shows nothing", "", "gemini", {}, true},
      {"spaces and capitals still match every tool", "  /Compact ", "claude", {"Lệnh gạch chéo:1", "Codex:1"}, false},
      {"a section title lists all its items", "lệnh gạch", "codex", {"Lệnh gạch chéo:2"}, false},
      {"a section without engine shows while searching", "dừng", "claude", {"Chung:1"}, false},
  };
  for (const auto& c : cases) {
    const std::string q = normalisedGuideQuery(c.query);
    EXPECT_EQ(sectionTitles(shownGuideSections(guide, q, c.tool)), c.shown) << c.name;
    EXPECT_EQ(showsGuideToolChips(guide, q), c.chips) << c.name;
  }
  Json noTools = guide;
  noTools.erase("tools");
  EXPECT_EQ(sectionTitles(shownGuideSections(noTools, "", "claude")), (Texts{"Lệnh gạch chéo:2", "Codex:1", "Chung:1"}));
  EXPECT_TRUE(shownGuideSections(Json::object(), "", "claude").empty());
}

TEST(HandbookRulesTest, CopyTakesTheFirstFormAndTagsHaveTones) {
  EXPECT_EQ(guideCommandToCopy("/clear · /reset"), "/clear");
  EXPECT_EQ(guideCommandToCopy("  Ctrl+C  "), "Ctrl+C");
  EXPECT_EQ(guideTagTone("Tốn hạn mức"), GuideTagTone::costly);
  EXPECT_EQ(guideTagTone("Khuyên dùng"), GuideTagTone::saving);
  EXPECT_EQ(guideTagTone("Rất Tiết kiệm"), GuideTagTone::saving);
  EXPECT_EQ(guideTagTone("Mới"), GuideTagTone::plain);
}

}  // namespace
}  // namespace qv::ai
