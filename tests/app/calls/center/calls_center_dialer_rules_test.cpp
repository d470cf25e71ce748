// The automatic dialer's and the appointments list's rules without a server: the stored settings
// as read and written, the dialog's draft, the run's state copy, and what an appointment row says.
#include <gtest/gtest.h>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_appointments_texts.h"
#include "app/calls/center/calls_center_auto_dial.h"
#include "app/calls/center/calls_center_dialer_settings.h"
#include "app/core/core_calendar.h"

namespace qv::calls {
namespace {

// These tests feed fixed JSON, typed text and clock moments to the dialer and appointment helpers
// and compare what comes back, mostly through tables of cases. Stored settings pass through
// fromJson and toJson, while the dialog's draft passes through settings(), which gives either a
// DialerSettings or a refusal text. The run's state is changed by copying, so the tests check both
// what a copy changes and what it keeps. Moments for the due column come from localMoment in the
// machine's own time zone. The expected strings are the exact Vietnamese texts, so a change of
// wording has to be made here as well.
TEST(DialerSettingsStored, ReadsOnlyFalseAsOffHoldsTheWaitAndKnowsTwoCallers) {
  // Reading never fails: a bad value falls back or is pulled into range. A wait of 900 becomes
  // 600, -3 becomes 0 and 12.9 is cut to 12, while the text "5" is not a number and gives the
  // default 10. The caller "x" reads as "human", and "no" or null leaves a switch on.
  struct Case {
    const char* stored;
    bool autoDial;
    int delaySec;
    const char* caller;
    bool handoff;
  } cases[] = {
      {R"({})", true, 10, "human", true},
      {R"({"delay_sec": 900, "caller": "x"})", true, 600, "human", true},
      {R"({"delay_sec": -3})", true, 0, "human", true},
      {R"({"delay_sec": 12.9, "caller": "ai"})", true, 12, "ai", true},
      {R"({"delay_sec": "5"})", true, 10, "human", true},
      {R"({"auto_dial": false, "ai_handoff": false})", false, 10, "human", false},
      {R"({"auto_dial": "no", "ai_handoff": null, "caller": null})", true, 10, "human", true},
  };
  for (const Case& c : cases) {
    const DialerSettings settings = DialerSettings::fromJson(Json::parse(c.stored));
    EXPECT_EQ(settings.autoDial, c.autoDial) << c.stored;
    EXPECT_EQ(settings.delaySec, c.delaySec) << c.stored;
    EXPECT_EQ(settings.caller, c.caller) << c.stored;
    EXPECT_EQ(settings.aiHandoff, c.handoff) << c.stored;
    // The std::string is needed because == on two char pointers would compare addresses, not text.
    EXPECT_EQ(settings.isAiCaller(), std::string(c.caller) == "ai") << c.stored;
  }
  // A numeric agent id is kept as text, so 7 reads as "7", and a null engine gives the default
  // "pipeline".
  const DialerSettings texts = DialerSettings::fromJson(Json::parse(R"({"scope": "overdue", "ai_agent_id": 7,
      "ai_engine": null, "ai_brief": "Nhắc lịch"})"));
  EXPECT_EQ(texts.scope, "overdue");
  EXPECT_EQ(texts.aiAgentId, "7");
  EXPECT_EQ(texts.aiEngine, "pipeline");
  EXPECT_EQ(texts.aiBrief, "Nhắc lịch");
}

TEST(DialerSettingsStored, WritesTheEightKeysInOrderAndReadsThemBack) {
  DialerSettings settings;
  // The whole text is compared, so key order counts. The keys are not alphabetical, which means
  // the JSON type has to keep the order in which they were inserted.
  EXPECT_EQ(settings.toJson().dump(),
            R"({"auto_dial":true,"delay_sec":10,"scope":"today","caller":"human","ai_agent_id":"",)"
            R"("ai_engine":"pipeline","ai_handoff":true,"ai_brief":""})");
  // Every one of the eight fields is moved off its default. A key lost in writing or reading would
  // come back as the default and break the equality below.
  settings.autoDial = false;
  settings.delaySec = 0;
  settings.scope = "view";
  settings.caller = "ai";
  settings.aiAgentId = "8";
  settings.aiEngine = "realtime";
  settings.aiHandoff = false;
  settings.aiBrief = "Chốt lịch demo";
  EXPECT_EQ(DialerSettings::fromJson(Json::parse(settings.toJson().dump())), settings);
}

TEST(DialerSettingsDraft, ReadsTheTypedWaitAndRefusesWhatCannotBeSaved) {
  struct Case {
    const char* delay;
    const char* caller;
    const char* agent;
    // An empty saved value marks a case that must be refused with the text in refusal. Blank or
    // non-numeric input gives the default 10, but a number outside 0 to 600 is refused, not pulled
    // into range as fromJson does. A digit run too long for a 64-bit integer counts as out of
    // range, not as unreadable.
    std::optional<int> saved;
    const char* refusal;
  } cases[] = {
      {"", "human", "", 10, ""},
      {"  ", "human", "", 10, ""},
      {"abc", "human", "", 10, ""},
      {"0", "human", "", 0, ""},
      {" 600 ", "human", "", 600, ""},
      {"601", "human", "", std::nullopt, "Thời gian chờ từ 0 đến 600 giây"},
      {"-1", "human", "", std::nullopt, "Thời gian chờ từ 0 đến 600 giây"},
      {"99999999999999999999999", "human", "", std::nullopt, "Thời gian chờ từ 0 đến 600 giây"},
      {"30", "ai", "", std::nullopt, "Chọn AI Agent sẽ gọi cho khách"},
      {"30", "ai", "7", 30, ""},
  };
  for (const Case& c : cases) {
    DialerSettingsDraft draft;
    draft.delay = c.delay;
    draft.caller = c.caller;
    draft.agentId = c.agent;
    // The outer spaces must be gone once the goal arrives in aiBrief.
    draft.goal = "  Nhắc lịch  ";
    const auto result = draft.settings();
    if (c.saved) {
      // The alternative is asserted first because std::get throws when the variant holds the other
      // one.
      ASSERT_TRUE(std::holds_alternative<DialerSettings>(result)) << c.delay << " " << c.caller;
      EXPECT_EQ(std::get<DialerSettings>(result).delaySec, *c.saved) << c.delay;
      EXPECT_EQ(std::get<DialerSettings>(result).aiBrief, "Nhắc lịch");
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.delay << " " << c.caller;
      EXPECT_EQ(std::get<std::string>(result), c.refusal);
    }
  }
  // The hidden values are saved as they stand.
  DialerSettingsDraft off = DialerSettingsDraft::of(DialerSettings{});
  off.enabled = false;
  off.delay = "45";
  off.scope = "overdue";
  const DialerSettings saved = std::get<DialerSettings>(off.settings());
  EXPECT_FALSE(saved.autoDial);
  EXPECT_EQ(saved.delaySec, 45);
  EXPECT_EQ(saved.scope, "overdue");
}

TEST(AutoDialStateCopy, ReplacesGivenFieldsKeepsTheQueueAndTheClearFlagsWin) {
  AutoDialState state;
  state.running = true;
  state.queue = Json::parse(R"([{"name": "An", "phone": "1"}, {"name": "Bình", "phone": "2"}])");
  state.countdown = 4;
  state.message = "Không gọi được An: máy bận";
  // An empty change set gives an equal copy, so a field that is not named means "keep", not
  // "reset".
  EXPECT_EQ(state.copyWith({}), state);
  const AutoDialState next = state.copyWith({.index = 1, .paused = true});
  EXPECT_EQ(next.index, 1);
  EXPECT_TRUE(next.paused);
  EXPECT_EQ(next.countdown, 4);
  EXPECT_EQ(next.queue, state.queue);
  EXPECT_TRUE(next.running);
  // Since an absent field means "keep", emptying an optional field needs its own flag. The flag
  // beats a value given in the same call, so a countdown of 3 with clearCountdown ends up empty.
  EXPECT_FALSE(state.copyWith({.countdown = 3, .clearCountdown = true}).countdown.has_value());
  EXPECT_FALSE(state.copyWith({.message = "x", .clearMessage = true}).message.has_value());
  // current() gives the queue entry at index, so 1 is the second of the two. Index 2 equals the
  // queue's length and gives nothing, which is how a finished run looks.
  EXPECT_EQ(next.current()->value("name", ""), "Bình");
  EXPECT_FALSE(state.copyWith({.index = 2}).current().has_value());
}

// A local moment of 30 December 2026.
std::int64_t localMoment(int day, int hour, int minute, int second = 0) {
  // The zone gives the moment of the full minute in milliseconds, and the seconds are added on
  // top, so 30 seconds adds 30,000.
  return core::TimeZone::local().epochMillisOf({{2026, 12, day}, {hour, minute}}) + second * 1000;
}

// Minutes and hours left are cut down: 90 seconds reads as 1 minute, 7.5 hours as 7, and under a
// minute already counts as reached. Late and coming days are calendar days, not spans of 24 hours.
// 23:30 seen at 00:10 is only 40 minutes ago but reads as yesterday, and 2 January 09:00 seen from
// 30 December 22:00 is 59 hours ahead but reads as 3 days.
TEST(AppointmentRowTexts, TheDueColumnCountsLateDaysMinutesLeftAndDaysAhead) {
  struct Case {
    const char* group;
    // Both a space and a "T" between date and time have to be readable.
    const char* dueAt;
    std::int64_t now;
    const char* text;
    DueTone tone;
  } cases[] = {
      {"today", "2026-12-30 10:00:00", localMoment(30, 9, 59, 30), "Đã đến giờ", DueTone::reached},
      {"today", "2026-12-30 10:00:00", localMoment(30, 10, 20), "Đã đến giờ", DueTone::reached},
      {"today", "2026-12-30 10:00:00", localMoment(30, 9, 58, 30), "Còn 1 phút", DueTone::ahead},
      {"today", "2026-12-30 10:00:00", localMoment(30, 9, 1), "Còn 59 phút", DueTone::ahead},
      {"today", "2026-12-30T16:30:00", localMoment(30, 9, 0), "Còn 7 giờ", DueTone::ahead},
      {"overdue", "2026-12-29 23:30:00", localMoment(30, 0, 10), "Trễ từ hôm qua", DueTone::late},
      {"overdue", "2026-12-27 10:00:00", localMoment(30, 9, 0), "Trễ 3 ngày", DueTone::late},
      {"upcoming", "2027-01-02 09:00:00", localMoment(30, 22, 0), "Sau 3 ngày", DueTone::later},
  };
  for (const Case& c : cases) {
    const Json item{{"group", c.group}, {"due_at", c.dueAt}};
    const auto due = appointmentDue(item, c.now);
    ASSERT_TRUE(due.has_value()) << c.dueAt;
    EXPECT_EQ(due->text, c.text) << c.group << " " << c.dueAt;
    EXPECT_EQ(due->tone, c.tone) << c.group << " " << c.dueAt;
  }
  const auto shown = appointmentDue(Json{{"group", "today"}, {"due_at", "2026-12-30 10:05:00"}}, localMoment(30, 8, 0));
  EXPECT_EQ(shown->time, "10:05");
  EXPECT_EQ(shown->date, "30/12/2026");
  // A missing, unreadable or null due time gives no due column at all, not a text with blanks.
  for (const Json& item : {Json{{"group", "today"}}, Json{{"group", "today"}, {"due_at", "sắp tới"}},
                           Json{{"group", "today"}, {"due_at", nullptr}}}) {
    EXPECT_FALSE(appointmentDue(item, localMoment(30, 8, 0)).has_value()) << item.dump();
  }
}

// The order count is always shown and is cut down, so 3.7 reads as 3, and the text "2" is read as
// a number. The value is rounded instead, so 999.6 becomes 1.000, and a value of 0 is left out.
TEST(AppointmentRowTexts, FactsNameThePhoneOrdersAndValueAndTheNoteLeavesOutEmptyParts) {
  EXPECT_EQ(appointmentFacts(Json::parse(R"({"phone": "0901", "count_order": 3.7, "customer_value": 1250000})")),
            (std::vector<std::string>{"0901", "3 đơn", "1.250.000đ"}));
  EXPECT_EQ(appointmentFacts(Json::parse(R"({"phone": "", "customer_value": 0})")),
            (std::vector<std::string>{"Chưa có SĐT", "0 đơn"}));
  EXPECT_EQ(appointmentFacts(Json::parse(R"({"phone": null, "count_order": "2", "customer_value": 999.6})")),
            (std::vector<std::string>{"Chưa có SĐT", "2 đơn", "1.000đ"}));
  EXPECT_EQ(appointmentNoteLine(Json::parse(R"({"note": {"type": "Tư vấn", "subject": "Báo giá", "description": ""}})")),
            "Tư vấn · Báo giá");
  EXPECT_EQ(appointmentNoteLine(Json::parse(R"({"note": {"type": "Tư vấn", "subject": "", "description": "Gói năm"}})")),
            "Tư vấn · Gói năm");
  // A type alone is not enough for a note line: it needs a subject or a description beside it. A
  // note that is plain text instead of a map gives none either.
  EXPECT_FALSE(appointmentNoteLine(Json::parse(R"({"note": {"type": "Gọi điện", "subject": ""}})")).has_value());
  EXPECT_FALSE(appointmentNoteLine(Json::parse(R"({"note": "Báo giá"})")).has_value());
}

TEST(AppointmentListRules, TheSearchReadsNameAndPhoneAndEmailAndNeverMatchesAMissingOneAsNull) {
  const Json an = Json::parse(R"({"name": "Nguyễn An", "phone": "0901 000 001", "email": "AN@example.vn"})");
  const Json blank = Json::parse(R"({"name": null, "phone": "0902"})");
  struct Case {
    // The table points at the two items above instead of copying them, so they have to outlive it.
    const Json* item;
    const char* query;
    bool matches;
  } cases[] = {
      {&an, "", true},      {&an, "  ", true},         {&an, "nguyễn", true}, {&an, " AN@EX ", true},
      {&an, "000 001", true}, {&an, "bình", false},    {&blank, "null", false}, {&blank, "0902", true},
  };
  for (const Case& c : cases) EXPECT_EQ(appointmentMatches(*c.item, c.query), c.matches) << c.query;
}

TEST(AppointmentListRules, TheDialerCountsTrimmedPhonesAndTheEmptyListNamesItsFilter) {
  // "0901" and the number 902 count. The blank, empty and absent phones do not, and neither does
  // "x", which is no map.
  EXPECT_EQ(callableAppointmentCount(Json::parse(R"([{"phone": "0901"}, {"phone": "   "}, {"phone": ""}, {},
      {"phone": 902}, "x"])")),
            2);
  EXPECT_EQ(appointmentsEmptyTitle("today", ""), "Không có lịch hẹn hôm nay");
  EXPECT_EQ(appointmentsEmptyTitle("overdue", ""), "Không có lịch hẹn quá hạn");
  EXPECT_EQ(appointmentsEmptyTitle("this_week", "  "), "Không có lịch hẹn tuần này");
  // A query that is not blank decides the title, whatever the filter. The two spaces above count
  // as no query.
  EXPECT_EQ(appointmentsEmptyTitle("today", "an"), "Không có khách khớp từ khoá");
  // Joining each key to its count key lets one comparison check the pairs, their number and their
  // order.
  std::vector<std::string> keys;
  for (const DueFilter& filter : dueFilters()) keys.push_back(filter.key + "=" + filter.countKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"today=today", "overdue=overdue", "tomorrow=tomorrow",
                                            "this_week=this_week", "this_month=this_month"}));
}

}  // namespace
}  // namespace qv::calls
