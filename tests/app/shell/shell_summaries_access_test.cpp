// The kept access answers and the summary holders that go through them, against the scripted
// server and the account's real encrypted settings table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_module_access.h"
#include "app/shell/shell_summaries.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::shell {
namespace {

using test::callsOf;
using test::failWith;
using test::finishLoads;
using test::readSetting;
using test::serverUnreachable;
using test::ShellFixture;
using test::summaryOf;
using test::writeSetting;



// An HTTP 200 whose envelope refuses with a numeric code (an HTTP 401 would end the login).
Json refuseWithCode(const char* module, const char* action, int code) {
  // The refusal is only in the body, so the code has to be read from the envelope; judged by its
  // HTTP status alone, this answer would pass for a success. The rule applies to this one path and
  // action.
  return Json::array({{{"path", std::string("/api/v1/app/") + module},
                       {"action", action},
                       {"status", 200},
                       {"body", {{"status", "error"}, {"code", code}, {"message", "Hết quyền"}}}}});
}

// Builds one successful answer for a single action, with data as the envelope's payload. In the
// tables below an empty array stands for no scripted rule at all; the test server then gives its
// own answer, such as a total of 4 for approvals.
Json answerWith(const char* module, const char* action, Json data) {
  return Json::array({{{"path", std::string("/api/v1/app/") + module},
                       {"action", action},
                       {"status", 200},
                       {"body", {{"status", "success"}, {"data", std::move(data)}}}}});
}

// Separates an empty object, which is a valid answer, from no answer. A missing setting, an empty
// text, broken JSON and JSON of another type, null included, all count as none. The empty text
// matters most, because it is what a denial leaves in the settings.
TEST(ModuleAccessDecode, OnlyAJsonObjectIsAKeptAnswer) {
  struct Case {
    std::optional<std::string> stored;
    Summary expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"{không phải json", std::nullopt},
      {"[1, 2]", std::nullopt},
      {"\"văn bản\"", std::nullopt},
      {"null", std::nullopt},
      {"{}", Json::object()},
      {R"({"total": 3, "ten": "Duyệt"})", summaryOf(R"({"total": 3, "ten": "Duyệt"})")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeKeptAccess(c.stored), c.expected) << c.stored.value_or("(none)");
  }
  // The tests below write and read the settings under this literal form, so a changed prefix would
  // make their kept copies invisible to the loader.
  EXPECT_EQ(moduleAccessKey("care"), "cache.access.care");
}

// One loadModuleAccess per case, with a kept copy in place before it runs.
TEST(ModuleAccessLoad, KeepsAnswersEmptiesOnDenialAndFallsBackOtherwise) {
  struct Case {
    const char* name;
    Json rules;  // scripted answer of "api-approval" "count"
    // Empty where the module must appear as not available.
    Summary expected;
    std::string storedAfter;
  };
  // Written without spaces because the setting is compared as text afterwards. Its total, 9,
  // differs from the server's 4, so the result shows which of the two sources was used.
  const std::string kept = R"({"total":9})";
  // The outcomes fall into three groups. A good answer replaces the copy. A denial (403, 404 or
  // code 401 in the envelope) gives nothing and overwrites the copy with an empty text. Any other
  // failure here, 400 included, returns the copy and leaves it stored.
  const std::vector<Case> cases = {
      {"answer", Json::array(), summaryOf(R"({"total": 4})"), R"({"total":4})"},
      {"code 401 in the envelope", refuseWithCode("api-approval", "count", 401), std::nullopt, ""},
      {"403", failWith("api-approval", "count", 403), std::nullopt, ""},
      {"404", failWith("api-approval", "count", 404), std::nullopt, ""},
      {"400", failWith("api-approval", "count", 400), summaryOf(kept.c_str()), kept},
      {"500", failWith("api-approval", "count", 500), summaryOf(kept.c_str()), kept},
      {"unreachable", serverUnreachable(), summaryOf(kept.c_str()), kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that neither the setting nor the script of one case reaches
    // the next.
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    fixture.server.script(c.rules);
    writeSetting(fixture, "cache.access.approvals", kept);
    // Two levels of optional: the outer one tells whether the callback has run, and the inner one
    // is the answer, which is empty after a denial. Waiting on the answer alone would never end
    // for the denied cases.
    std::optional<Summary> result;
    loadModuleAccess(*fixture.scope, "approvals",
                     moduleActionFetch(fixture.scope->read(session::apiClientProvider), kApprovalModulePath, "count"),
                     [&](Summary answer) { result = std::move(answer); });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, test::kWaitGuardSeconds));
    EXPECT_EQ(*result, c.expected);
    EXPECT_EQ(readSetting(fixture, "cache.access.approvals"), c.storedAfter);
  }
}

// With the server unreachable the loader turns to the kept copy, which isn't valid JSON. It must
// still call back, with an empty answer, instead of failing or never finishing.
TEST(ModuleAccessLoad, AnUnreadableKeptCopyCountsAsNone) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(serverUnreachable());
  writeSetting(fixture, "cache.access.documents", "{hỏng");
  std::optional<Summary> result;
  loadModuleAccess(*fixture.scope, "documents",
                   moduleActionFetch(fixture.scope->read(session::apiClientProvider), kDocumentModulePath,
                                     "doc_bootstrap"),
                   [&](Summary answer) { result = std::move(answer); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, test::kWaitGuardSeconds));
  EXPECT_EQ(*result, std::nullopt);
}

// Each summary with what its module answered; all eight are observed at once, as the rail does.
TEST(SummaryHolders, ShapeTheirAnswersAndNeverHoldAnError) {
  struct Case {
    const char* name;
    const Holder<Summary>* holder;
    Json rules;
    Summary expected;
  };
  // Tasks differ from the rest: a denial or a missing copy gives an empty object, not an empty
  // answer. Care and marketing also look inside a successful answer: care needs can_view to be
  // true, and leaving the flag out hides it just as false does.
  const std::vector<Case> cases = {
      {"tasks", &taskBootstrapProvider, answerWith("api-task", "bootstrap", {{"counts", {{"overdue", 2}, {"today", 5}}}}),
       summaryOf(R"({"counts": {"overdue": 2, "today": 5}})")},
      {"tasks denied: an empty map", &taskBootstrapProvider, failWith("api-task", "bootstrap", 403), Json::object()},
      {"tasks unreachable without a copy", &taskBootstrapProvider, serverUnreachable(), Json::object()},
      {"care", &careSummaryProvider, Json::array(), summaryOf(R"({"can_view": true, "counts": {"waiting": 3, "open": 7}})")},
      {"care not viewable", &careSummaryProvider, answerWith("api-care", "overview", {{"can_view", false}}),
       std::nullopt},
      {"care without the flag", &careSummaryProvider, answerWith("api-care", "overview", {{"counts", 1}}),
       std::nullopt},
      {"approvals", &approvalsSummaryProvider, Json::array(), summaryOf(R"({"total": 4})")},
      {"documents", &documentsSummaryProvider, Json::array(), summaryOf(R"({"can_use": true, "folders": 3, "stats": {"total": 12}})")},
      {"channels", &channelsSummaryProvider, Json::array(),
       summaryOf(R"({"channels": [{"id": "zl-1", "kind": "zalo", "unread": 2}], "unread": 2})")},
      {"marketing", &marketingAccessProvider, Json::array(), summaryOf(R"({"can_use": true, "accounts": 1})")},
      {"marketing not usable", &marketingAccessProvider, answerWith("api-ads", "access", {{"can_use", false}}),
       std::nullopt},
      {"marketing tools", &mktoolsAccessProvider, Json::array(), summaryOf(R"({"can_use": true})")},
      {"marketing tools unreachable", &mktoolsAccessProvider, serverUnreachable(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    fixture.server.script(c.rules);
    // Listening is what starts the load, so the script has to be in place before this line. The
    // subscription stays in scope until the value has been read.
    Subscription observed = fixture.scope->listen(*c.holder, [](const Summary&) {});
    finishLoads(fixture);
    EXPECT_EQ(fixture.scope->read(*c.holder), c.expected);
  }
}

TEST(SummaryHolders, ADeniedCareStaysHiddenWhenTheNextSessionStartsOffline) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  // The copy says that care may be viewed, so the test fails if the denial doesn't override it.
  writeSetting(fixture, "cache.access.care", R"({"can_view": true, "counts": {"waiting": 1}})");
  fixture.server.script(failWith("api-care", "overview", 403));
  {
    // The braces end this subscription before the session is closed.
    Subscription observed = fixture.scope->listen(careSummaryProvider, [](const Summary&) {});
    finishLoads(fixture);
    EXPECT_EQ(fixture.scope->read(careSummaryProvider), std::nullopt);
    EXPECT_EQ(readSetting(fixture, "cache.access.care"), "");
    EXPECT_EQ(callsOf(fixture, "api-care", "overview"), 1);
  }
  fixture.closeSession();

  // Set before the session opens, so the new session finds the server unreachable from its start.
  fixture.server.script(serverUnreachable());
  ASSERT_TRUE(fixture.openSession());
  Subscription observed = fixture.scope->listen(careSummaryProvider, [](const Summary&) {});
  finishLoads(fixture);
  // The server object is the same for both sessions, so its count runs on: one denied call plus
  // one that failed.
  EXPECT_EQ(callsOf(fixture, "api-care", "overview"), 2) << "the new session asked again";
  EXPECT_EQ(fixture.scope->read(careSummaryProvider), std::nullopt);
  // The first session's denial left an empty text, and a failed call doesn't change it. That is
  // why the fallback finds nothing to show.
  EXPECT_EQ(readSetting(fixture, "cache.access.care"), "");
}

TEST(SummaryHolders, StartingOfflineShowsTheKeptApprovalsTotal) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(serverUnreachable());
  // The copy must be stored before anyone listens, as the load that falls back to it starts then.
  writeSetting(fixture, "cache.access.approvals", R"({"total": 7})");
  Subscription observed = fixture.scope->listen(approvalsSummaryProvider, [](const Summary&) {});
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(approvalsSummaryProvider), summaryOf(R"({"total": 7})"));
}

// A reload keeps showing the previous answer until the new one arrives.
TEST(SummaryHolders, KeepThePreviousValueWhileReloading) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  std::vector<Summary> heard;
  Subscription observed =
      fixture.scope->listen(documentsSummaryProvider, [&](const Summary& value) { heard.push_back(value); });
  finishLoads(fixture);
  // Exactly one entry: the listener isn't told about the empty state before the first answer.
  ASSERT_EQ(heard, std::vector<Summary>{summaryOf(R"({"can_use": true, "folders": 3, "stats": {"total": 12}})")});

  // The new answer differs from the first in folders and has no stats, so the two can't be
  // confused.
  fixture.server.script(answerWith("api-document", "doc_bootstrap", {{"can_use", true}, {"folders", 4}}));
  bumpDocumentsRefresh(*fixture.scope);
  EXPECT_EQ(fixture.scope->read(documentsSummaryProvider), summaryOf(R"({"can_use": true, "folders": 3, "stats": {"total": 12}})"))
      << "while the call is under way";
  finishLoads(fixture);
  // Two entries and no empty one between them, so a listener never sees the summary vanish during
  // a reload.
  EXPECT_EQ(heard, (std::vector<Summary>{summaryOf(R"({"can_use": true, "folders": 3, "stats": {"total": 12}})"),
                                         summaryOf(R"({"can_use": true, "folders": 4})")}));
  EXPECT_EQ(callsOf(fixture, "api-document", "doc_bootstrap"), 2);
}

}  // namespace
}  // namespace qv::shell
